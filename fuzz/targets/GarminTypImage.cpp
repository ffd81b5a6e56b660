// The TYP image importer on an image file: FreeImage sees only files whose announced size
// is checked first; whatever the file, the importer reports an error or converts it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "garmin/render/tools/GarminTypImageImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GarminTypImageImporter importer;
    const bool converted = importer.ImportFile(lvfuzz::ScratchFile(data, size, ".png"));
    const bool failed = importer.GetText().find(L"Error: ") != std::wstring::npos;
    return lvfuzz::Check(converted != failed ? 0 : 1, "GarminTypImageImporter::ImportFile");
}
