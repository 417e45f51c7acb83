// A journal of waiting writes found beside a save: parse it, and write back
// what was read, which must read the same again.
#include "core/store/store_journal.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    core::JournalContents contents;
    std::string why;
    if (!core::parseJournal(std::string_view(reinterpret_cast<const char*>(data), size), contents, why)) return 0;
    std::string text = core::journalHeader(contents.token);
    for (const core::Batch& batch : contents.batches) text += core::journalBatch(batch);
    core::JournalContents again;
    if (!core::parseJournal(text, again, why) || again.batches.size() != contents.batches.size()) std::abort();
    return 0;
}
