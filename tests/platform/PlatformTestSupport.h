#pragma once
// A headless director with a fresh desktop toolkit installed as the Java bridge,
// its album in the test's temp folder, and readers for what it was asked.
#include "engine/base/Trace.h"
#include "engine/platform/JavaBridge.h"
#include "engine/base/UserDefault.h"
#include "support/HeadlessTest.h"
#include "toolkit/desktop/DesktopToolkit.h"
#include <memory>
#include <string>
#include <vector>

class ToolkitTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        toolkit::DesktopToolkitSettings settings;
        settings.picturesDir = tempDir() + "Pictures";
        configure(settings);
        tk = toolkit::DesktopToolkit::install(settings);
    }
    void TearDown() override
    {
        tk.reset();
        eng::JavaBridge::install(nullptr); // joins the toolkit's thread
        HeadlessTest::TearDown();
    }
    virtual void configure(toolkit::DesktopToolkitSettings&) {}

    // "method args" of every toolkit line of the trace since the last call.
    std::vector<std::string> takeCalls()
    {
        std::vector<std::string> out;
        auto lines = eng::Trace::instance().captured("toolkit");
        for (size_t k = _seen; k < lines.size(); ++k) out.push_back(summary(lines[k]));
        _seen = lines.size();
        return out;
    }
    static std::string field(const std::string& line, const std::string& key)
    {
        std::string needle = "\"" + key + "\":\"";
        size_t at = line.find(needle);
        if (at == std::string::npos) return "";
        std::string out;
        for (size_t k = at + needle.size(); k < line.size() && line[k] != '"'; ++k) {
            if (line[k] == '\\' && k + 1 < line.size()) ++k;
            out += line[k];
        }
        return out;
    }
    // The JSON text of a field as written: true, 100, "desktop" ("" when absent).
    static std::string rawField(const std::string& line, const std::string& key)
    {
        std::string needle = "\"" + key + "\":";
        size_t at = line.find(needle);
        if (at == std::string::npos) return "";
        size_t k = at + needle.size();
        if (k < line.size() && line[k] == '"') {
            size_t end = k + 1;
            while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
            return line.substr(k, end + 1 - k);
        }
        return line.substr(k, line.find_first_of(",}", k) - k);
    }
    // "method args", and " = answer" for a call that got one.
    static std::string summary(const std::string& line)
    {
        std::string out = field(line, "method") + " " + field(line, "args");
        std::string result = rawField(line, "result");
        return result.empty() ? out : out + " = " + result;
    }

    std::vector<std::string> messageBoxes()
    {
        std::vector<std::string> out;
        for (const auto& l : eng::Trace::instance().captured("messagebox"))
            out.push_back(field(l, "title") + ": " + field(l, "message"));
        return out;
    }

    std::shared_ptr<toolkit::DesktopToolkit> tk;

private:
    size_t _seen = 0;
};
