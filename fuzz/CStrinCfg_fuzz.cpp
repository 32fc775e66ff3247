// The string table: any file gives a table whose every lookup answers a
// string, the key itself for keys it lacks.
#include "app/CStrinCfg.h"
#include "engine/base/FileUtils.h"
#include "fuzz/FuzzSupport.h"
#include <cstring>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::quietLogs();
    auto& fu = eng::FileUtils::getInstance();
    fu.setResourceRoot(fuzzsupport::scratchDir());
    fu.setSearchPaths({});
    // writeFile opens the file but makes no folders, so this one has to exist before the first
    // input.
    std::filesystem::create_directories(fuzzsupport::scratchDir() + "config");
    CStrinCfg::setStringFile("config/strMap.xml");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::writeFile(fuzzsupport::scratchDir() + "config/strMap.xml", data, size);
    CStrinCfg* table = CStrinCfg::getInstance();
    // Covers ordinary names, the empty key and a key with a space; an input may define any of them
    // or none.
    for (const char* key : {"exitGame", "saveTip", "saveFaild", "", "missing key"}) {
        const char* text = getLocalString(key);
        if (!text) fuzzsupport::fail("a lookup gave null");
        // An empty table lacks every key, so "saveTip" must come back as "saveTip".
        if (table->size() == 0 && std::strcmp(text, key) != 0) fuzzsupport::fail("an empty table did not answer the key");
        (void)std::strlen(text);
    }
    // Dropping the singleton makes the next input start with a new table instead of this one's
    // strings.
    delete table;
    if (CStrinCfg::m_this) fuzzsupport::fail("deleting the table left the singleton pointer");
    return 0;
}
