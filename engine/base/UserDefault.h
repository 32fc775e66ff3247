#pragma once
// Stored settings: typed key/value pairs that survive restarts.
//
// The store is one XML file, <writable path>/UserDefault.xml, loaded on the
// first getInstance(). Every change rewrites the whole file through a
// temporary file, fsync and rename, so a crash or power cut leaves either the
// previous or the new file, never half of one. Reading a key never writes: a
// fresh install keeps an absent file until something is set.
//
// A file that does not parse (truncated, garbage), or that is not a regular
// file at all (a FIFO would block the start), reads as an empty store; it
// is renamed to UserDefault.xml.corrupt-<n> for inspection and one log line
// says so. Entries this build does not understand (a newer build's types or
// elements) are skipped when reading and written back unchanged, so a
// downgrade loses nothing.
//
// A value reads through another type's getter when its text converts (an
// integer through getStringForKey gives "42", "1" through getBoolForKey gives
// true); otherwise the getter returns its default.
//
// Main thread only in the game; the calls lock, so a stray call from another
// thread is safe, but nothing here calls back.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace tinyxml2 { class XMLDocument; }

namespace eng {

class UserDefault {
public:
    // The store, loaded from the writable path on first use. Never null; owned by the engine.
    static UserDefault* getInstance();
    // Drops the loaded store (unsaved state was already on disk); the next
    // getInstance() loads the file again, from the writable path current then.
    static void destroyInstance();

    // Stored value, or `defaultValue` when the key is absent or does not convert.
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

    // Stores the value and rewrites the file at once (atomically). Setting the
    // value a key already holds writes nothing. Any bytes are fine in strings.
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    // Removes the key and rewrites the file; an absent key changes nothing.
    void deleteValueForKey(const std::string& key);
    // True when a value (of any type) is stored under the key.
    bool hasKey(const std::string& key) const;

    // Sets write the file themselves; flush() retries a write that failed
    // earlier (disk full, read-only folder). Returns true when the file is up to date.
    bool flush();
    // Runs after every successful write of the file (a platform whose files
    // live in memory copies them to lasting storage then).
    static void setOnSaved(std::function<void()> callback);
    // Full path of the store file (which may not exist yet).
    const std::string& getFilePath() const { return _path; }

    // Changes that belong together land in one rewrite: while a Batch lives,
    // sets only change memory; the last Batch to end writes the file once.
    //     { UserDefault::Batch one; ud->setBoolForKey("music", on); ud->setBoolForKey("sound", on); }
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
    // Rewrites of the file so far (tests).
    int getWriteCount() const { return _writes; }

private:
    enum class Type { Bool, Integer, Float, Double, String };
    struct Value {
        Type type;
        std::string text; // canonical text as written to the file
        bool operator==(const Value&) const = default;
    };

    explicit UserDefault(std::string path);
    ~UserDefault();
    void load();
    void setAsideCorrupt(const std::string& reason);
    void set(const std::string& key, Type type, std::string text);
    const Value* find(const std::string& key) const;
    bool save();

    mutable std::mutex _mutex;
    std::string _path;
    std::map<std::string, Value> _values;
    // Elements this build does not understand, kept to be written back as they were.
    std::unique_ptr<tinyxml2::XMLDocument> _foreign;
    bool _dirty = false;        // memory holds changes the file lacks (a write failed)
    bool _warnedWrite = false;  // the write failure was logged
    int _batchDepth = 0;        // open Batches: writes wait for the last one
    int _writes = 0;
    static std::function<void()> s_onSaved;
};

} // namespace eng
