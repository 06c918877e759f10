// Process-wide user options, read where they take effect (nothing caches them).
#pragma once

#include <cstdint>

namespace quintra {

extern bool EnableASNativeComments;
extern bool EnableOtherComments;
extern bool MXColors;
extern bool F5ModeDefault;
extern bool DEBUGACT1;
extern bool DEBUGACT2;
extern bool Support0KeyFrame;
extern bool SaveCompressed;
extern bool MaxCompress;
extern bool SafeASImport;
extern int32_t IndentSize;  // 0..16
extern bool SupressErrorLog;
extern int32_t LayerOrder;  // +1 or -1

// Every value back to its default. `keepCompression` leaves SaveCompressed and
// MaxCompress alone, as a failed settings read does.
void SetDefaultOptions(bool keepCompression = false);
// IndentSize within 0..16.
int32_t ClampIndentSize(int64_t v);

}  // namespace quintra
