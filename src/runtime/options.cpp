/*
 * Holds the process-wide option values with their defaults; SetDefaultOptions writes the same
 * defaults back, so an initializer and its reset line must change together.
 */
#include "runtime/options.h"

namespace quintra {

bool EnableASNativeComments = true;
bool EnableOtherComments = true;
bool MXColors = true;
bool F5ModeDefault = true;
bool DEBUGACT1 = false;
bool DEBUGACT2 = false;
bool Support0KeyFrame = false;
bool SaveCompressed = true;
bool MaxCompress = false;
bool SafeASImport = true;
int32_t IndentSize = 4;
bool SupressErrorLog = false;
int32_t LayerOrder = 1;

void SetDefaultOptions(bool keepCompression) {
  EnableASNativeComments = true;
  EnableOtherComments = true;
  MXColors = true;
  F5ModeDefault = true;
  DEBUGACT1 = false;
  DEBUGACT2 = false;
  Support0KeyFrame = false;
  if (!keepCompression) {
    SaveCompressed = true;
    MaxCompress = false;
  }
  SafeASImport = true;
  IndentSize = 4;
  SupressErrorLog = false;
  LayerOrder = 1;
}

// Clamps before narrowing, so a value outside int32 range still lands on a bound: -5 gives 0, 40
// gives 16.
int32_t ClampIndentSize(int64_t v) { return v < 0 ? 0 : v > 16 ? 16 : static_cast<int32_t>(v); }

}  // namespace quintra
