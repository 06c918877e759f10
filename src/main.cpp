#include <cstdio>

int main(int, char**) {
  std::puts("Quintra 3.0: the desktop user interface is not built yet.");
  return 0;
}
