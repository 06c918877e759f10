/*
 * Hands the command line to RunQuintra and returns its exit code.
 */
#include "ui/app/startup.h"

int main(int argc, char** argv) { return quintra::RunQuintra(argc, argv); }
