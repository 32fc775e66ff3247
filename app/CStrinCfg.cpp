/*
 * Parses the XML string file into a map while the singleton is being constructed and answers
 * lookups from memory afterwards. getLocalString() is the entry point for callers: it filters null
 * keys, then goes through the singleton, whose creation triggers the load.
 */
#include "app/CStrinCfg.h"
#include "engine/base/FileUtils.h"
#include <tinyxml2.h>

using namespace eng;

std::string CStrinCfg::m_strFile = "config/strMap.xml";

CStrinCfg::CStrinCfg() { loadString(); }

CStrinCfg::~CStrinCfg()
{
    m_strMap.clear();
    if (m_this == this) m_this = nullptr;
}

void CStrinCfg::loadString()
{
    FileUtils& fu = FileUtils::getInstance();
    if (!fu.isFileExist(m_strFile)) return;
    std::string text = fu.getStringFromFile(m_strFile);

    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return;
    tinyxml2::XMLElement* root = doc.FirstChildElement("string");
    if (!root) return;
    for (tinyxml2::XMLElement* e = root->FirstChildElement("item"); e; e = e->NextSiblingElement()) {
        const char* key = e->Attribute("key");
        const char* value = e->Attribute("value");
        // Entries are added to what the map holds, so calling loadString() again replaces equal
        // keys but keeps those absent from the new file.
        if (key && value) m_strMap[key] = value;
    }
}

const char* CStrinCfg::getString(const char* key) const
{
    // Builds a std::string from the key, so the key must not be null here.
    auto it = m_strMap.find(key);
    // For an unknown key the result is the caller's own pointer and lives only as long as the
    // caller's text.
    return it == m_strMap.end() ? key : it->second.c_str();
}

const char* getLocalString(const char* key)
{
    if (!key) return "";
    return CStrinCfg::getInstance()->getString(key);
}
