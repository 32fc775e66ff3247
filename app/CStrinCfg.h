#pragma once
// The string table: the few texts the game shows in words (the exit question,
// the photo-saving messages), looked up by key from "config/strMap.xml".
//
// The file is found through the search paths, so the language folder that the
// promotion manager adds ("english", "chinese") picks the device's language;
// the copy at the root of the assets is the fallback. Layout:
//   <string>
//     <item key="saveTip" value="..."/>
//     ...
//   </string>
// From the first <item> on, every following sibling element is an entry
// whatever its name; a later entry with the same key wins; an entry without
// both attributes is skipped. A missing or broken file gives an empty table,
// and every lookup then shows its key.
//
// Main thread only.
#include "platform/CSingleton.h"
#include <map>
#include <string>

class CStrinCfg : public CSingleton<CStrinCfg> {
    friend class CSingleton<CStrinCfg>;

public:
    // Clears the table and the singleton pointer (the application deletes it at exit).
    ~CStrinCfg() override;

    // Reads m_strFile into the table; run by the constructor.
    void loadString();
    // The text of `key`, or `key` itself when the table lacks it. The text is
    // owned by the table and valid until it is deleted.
    const char* getString(const char* key) const;
    // The number of entries read.
    size_t size() const { return m_strMap.size(); }

    // The string file for tables created from now on (default "config/strMap.xml").
    static void setStringFile(const std::string& path) { m_strFile = path; }
    static std::string m_strFile;

private:
    CStrinCfg();
    std::map<std::string, std::string> m_strMap;
};

// The localised text of `key` (the table is created and loaded on first use),
// or `key` itself when the table has no such key; "" for a null key. The
// result stays valid while the table exists.
const char* getLocalString(const char* key);
