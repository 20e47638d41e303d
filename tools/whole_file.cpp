/*
 * Moves complete files between disk and memory, turning system errors into exceptions that carry
 * the path and the errno text. Reading collects chunks until the end of the file. Writing fills a
 * temporary, closes it and only then renames it to the final name.
 */
#include "tools/whole_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string describe_errno(const std::string& what, const std::string& path)
{
    return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

bool write_all(int descriptor, const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        // A signal before any byte was written is no failure; a short write just advances done.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

std::vector<std::uint8_t> read_whole_file(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        throw tool_error(describe_errno("read", path));
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    std::size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + count);
    if (std::ferror(file) != 0) {
        // Build the message first, as fclose may change errno.
        const std::string message = describe_errno("read", path);
        std::fclose(file);
        throw tool_error(message);
    }
    std::fclose(file);
    return bytes;
}

void write_whole_file(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // Staying in the same directory keeps the rename within one file system.
    std::string temporary = path + ".partial.XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
        throw tool_error(describe_errno("create a temporary for", path));

    // mkstemp creates the file for its owner alone, so the mode is widened here.
    const bool written = write_all(descriptor, bytes) && ::fchmod(descriptor, 0644) == 0;
    const int saved_errno = errno;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        // close may have overwritten the errno of a failed write.
        if (!written)
            errno = saved_errno;
        const std::string message = describe_errno("write", path);
        std::remove(temporary.c_str());
        throw tool_error(message);
    }
}
