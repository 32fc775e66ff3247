// What a file download is whichever back end carries it (libcurl on the
// desktop, the browser's fetch on the web): its file, its byte cap, its
// cancelling.
#include "engine/network/FileDownload.h"
#include <algorithm>

namespace eng {

std::shared_ptr<FileDownload> FileDownload::create(const std::string& url, const std::string& path, const Limits& limits)
{
    return std::shared_ptr<FileDownload>(new FileDownload(url, path, limits));
}

FileDownload::FileDownload(const std::string& url, const std::string& path, const Limits& limits)
    : _url(url), _path(path), _limits{std::max<std::int64_t>(0, limits.maxBytes), std::max(1, limits.stallSeconds),
                                      std::max(1, limits.totalSeconds)}
{
}

FileDownload::~FileDownload()
{
    if (_file) fclose(_file);
}

void FileDownload::cancel()
{
    std::lock_guard<std::mutex> lock(_lock);
    _cancelled = true;
    if (_engine) wake();
}

size_t FileDownload::write(void* data, size_t size, size_t count, void* receiver)
{
    auto* self = static_cast<FileDownload*>(receiver);
    const size_t bytes = size * count;
    if (self->_cancelled || std::int64_t(bytes) > self->_limits.maxBytes - self->_bytes.load()) {
        self->_tooBig = !self->_cancelled;
        return 0; // the transfer ends with a write error
    }
    const size_t written = fwrite(data, size, count, self->_file);
    self->_bytes += std::int64_t(written * size);
    return written;
}

bool FileDownload::closeFile()
{
    if (!_file) return false;
    const bool flushed = fflush(_file) == 0;
    fclose(_file);
    _file = nullptr;
    return flushed;
}

} // namespace eng
