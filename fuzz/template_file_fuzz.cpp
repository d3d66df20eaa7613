// Reads a code template file from hostile bytes. Every failure must be an ETemplateFileError
// that names a line of the input; what is accepted keeps every body line apart by CR and holds
// no other control character than TAB, and every template has a description.
#include "workspace/template_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

bool Clean(std::string_view text, bool bodyLines) {
    return std::all_of(text.begin(), text.end(), [&](char c) {
        return static_cast<unsigned char>(c) >= 32 || c == '\t' || (bodyLines && c == '\r');
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        for (const corvid::TTextEditorTemplate& read : corvid::ReadTemplateText(text)) {
            Check(!read.Description.empty());
            Check(Clean(read.Name, false) && Clean(read.Description, false) &&
                  Clean(read.FileMask, false) && Clean(read.ParameterPrompt, false) &&
                  Clean(read.DefaultParameter, false) && Clean(read.Text, true));
        }
    } catch (const corvid::ETemplateFileError& error) {
        const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
        Check(error.Line >= 1 && error.Line <= lines);
    }
    return 0;
}
