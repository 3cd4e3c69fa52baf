// libFuzzer harness for the level-progress reader: any bytes must give a whole record or none,
// with a reason, and a record read must write back to a file that reads as the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/formats/level_data_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    auto record = pb::decodeLevelData(bytes, &why);
    if (!record) {
        if (why.empty()) std::abort();
        return 0;
    }
    auto again = pb::decodeLevelData(pb::encodeLevelData(*record));
    if (!again || !(*again == *record)) std::abort();
    return 0;
}
