#include "model/ConfigFile.h"

#include <algorithm>
#include <vector>

#if ! JUCE_WINDOWS
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vemo
{
juce::String fileOutcomeText (FileOutcome outcome)
{
    switch (outcome)
    {
        case FileOutcome::loaded: return "Please Wait While File Is Loading...";
        case FileOutcome::loadFailed: return "File is loaded fail,Please try again.";
        case FileOutcome::notCorrect:
        case FileOutcome::tooLong: return "File is not correct.";
        case FileOutcome::saved: return "File is saved now.";
        case FileOutcome::saveFailed: return "File is saved fail,Please try again.";
    }
    return {};
}

namespace
{
// One byte more than an image tells an over-long file apart without trusting its reported
// length, and keeps the read bounded whatever the path names.
constexpr size_t readLimit = (size_t) imageSize + 1;

FileOutcome failed (FileOutcome outcome, FileReport* report, const juce::String& reason)
{
    if (report != nullptr)
        report->reason = reason;
    return outcome;
}

#if ! JUCE_WINDOWS
// Far more than any real chain of links; the system's own limit is of this order.
constexpr int maxLinkHops = 40;

juce::String systemText (int error)
{
    const juce::String text (std::strerror (error));
    return text.substring (0, 1).toLowerCase() + text.substring (1);
}

juce::String readReason (int error)
{
    if (error == ENOENT)
        return "no such file";
    if (error == EISDIR)
        return "it is a folder";
    return systemText (error);
}

juce::String notRegularReason (mode_t mode)
{
    if (S_ISDIR (mode))
        return "it is a folder";
    const char* kind = S_ISFIFO (mode) ? "a named pipe"
        : S_ISCHR (mode)               ? "a character device"
        : S_ISBLK (mode)               ? "a block device"
        : S_ISSOCK (mode)              ? "a socket"
                                       : "neither a file nor a folder";
    return juce::String ("not a regular file (") + kind + ")";
}

class ScopedDescriptor
{
public:
    explicit ScopedDescriptor (int fdIn) : fd (fdIn) {}
    ~ScopedDescriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
    ScopedDescriptor (const ScopedDescriptor&) = delete;
    ScopedDescriptor& operator= (const ScopedDescriptor&) = delete;

    int get() const { return fd; }
    // Closes now, so that a failure to close (a delayed write error) can be reported.
    int close()
    {
        const int result = ::close (fd);
        fd = -1;
        return result;
    }

private:
    int fd;
};

// Opening with O_NONBLOCK never waits for a writer, whatever the path has become since the check.
int openRegularForReading (const std::string& path, juce::String& reason)
{
    struct stat st
    {};
    if (::stat (path.c_str(), &st) != 0)
    {
        reason = readReason (errno);
        return -1;
    }
    if (! S_ISREG (st.st_mode))
    {
        reason = notRegularReason (st.st_mode);
        return -1;
    }
    const int fd = ::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
    {
        reason = readReason (errno);
        return -1;
    }
    if (::fstat (fd, &st) != 0 || ! S_ISREG (st.st_mode))
    {
        reason = notRegularReason (st.st_mode);
        ::close (fd);
        return -1;
    }
    return fd;
}

bool readBounded (const juce::File& file, std::vector<std::uint8_t>& bytes, juce::String& reason)
{
    ScopedDescriptor fd (openRegularForReading (file.getFullPathName().toStdString(), reason));
    if (fd.get() < 0)
        return false;
    bytes.resize (readLimit);
    size_t got = 0;
    while (got < readLimit)
    {
        const auto n = ::read (fd.get(), bytes.data() + got, readLimit - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            reason = systemText (errno);
            return false;
        }
        if (n == 0)
            break;
        got += (size_t) n;
    }
    bytes.resize (got);
    return true;
}

std::string parentOf (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string ("/") : path.substr (0, slash);
}

// Where a save ends up: the file itself, or the last target of a chain of links.
struct SaveTarget
{
    std::string path;
    bool exists = false;
    struct stat st
    {};
};

bool resolveSaveTarget (const juce::File& file, SaveTarget& target, juce::String& reason)
{
    if (file == juce::File())
    {
        reason = "no file name";
        return false;
    }
    std::string path = file.getFullPathName().toStdString();
    for (int hops = 0;; ++hops)
    {
        struct stat st
        {};
        if (::lstat (path.c_str(), &st) != 0)
        {
            if (errno == ENOENT || errno == ENOTDIR)
                break; // a new file; its folder is checked below
            reason = systemText (errno);
            return false;
        }
        if (! S_ISLNK (st.st_mode))
        {
            target.exists = true;
            target.st = st;
            break;
        }
        if (hops == maxLinkHops)
        {
            reason = systemText (ELOOP);
            return false;
        }
        std::vector<char> link ((size_t) std::max<off_t> (st.st_size, 255) + 1);
        const auto n = ::readlink (path.c_str(), link.data(), link.size());
        if (n < 0 || (size_t) n >= link.size())
        {
            reason = systemText (n < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        const std::string next (link.data(), (size_t) n);
        path = next.rfind ('/', 0) == 0 ? next : parentOf (path) + "/" + next;
    }

    target.path = path;
    if (target.exists)
    {
        if (! S_ISREG (target.st.st_mode))
        {
            reason = notRegularReason (target.st.st_mode);
            return false;
        }
        // The system decides who may write (owner, group, ACLs, read-only mounts); opening
        // without truncating changes nothing.
        const int probe = ::open (path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (probe < 0)
        {
            reason = systemText (errno);
            return false;
        }
        ::close (probe);
        return true;
    }

    struct stat folder
    {};
    if (::stat (parentOf (path).c_str(), &folder) != 0 || ! S_ISDIR (folder.st_mode))
    {
        reason = "no such folder";
        return false;
    }
    return true;
}

bool writeAll (int fd, const std::uint8_t* data, size_t size, int& error)
{
    while (size > 0)
    {
        const auto n = ::write (fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            error = n < 0 ? errno : EIO;
            return false;
        }
        data += n;
        size -= (size_t) n;
    }
    return true;
}

// Writes into the target itself, which keeps its owner and permissions; a failure part-way
// leaves it damaged, so this is only for when no temporary file can be made beside it.
bool writeInPlace (const SaveTarget& target, const ImageBytes& image, juce::String& reason)
{
    ScopedDescriptor fd (::open (target.path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666));
    if (fd.get() < 0)
    {
        reason = systemText (errno);
        return false;
    }
    struct stat st
    {};
    if (::fstat (fd.get(), &st) != 0 || ! S_ISREG (st.st_mode))
    {
        reason = notRegularReason (st.st_mode);
        return false;
    }
    int error = 0;
    if (writeAll (fd.get(), image.data(), image.size(), error) && (::ftruncate (fd.get(), (off_t) image.size()) != 0 || ::fsync (fd.get()) != 0 || fd.close() != 0))
        error = errno;
    if (error != 0)
        reason = systemText (error);
    return error == 0;
}

enum class TemporaryResult
{
    saved,
    failed,     // writing failed: the reason says why, the target is untouched
    notPossible // no temporary file could be made (or moved) here: write in place instead
};

TemporaryResult writeThroughTemporary (const SaveTarget& target, const ImageBytes& image, juce::String& reason)
{
    const auto folder = parentOf (target.path);
    const auto name = juce::String (target.path.substr (target.path.find_last_of ('/') + 1)).substring (0, 200);
    std::string temporary;
    int raw = -1;
    for (int attempt = 0; attempt < 8 && raw < 0; ++attempt)
    {
        temporary = folder + "/." + name.toStdString() + "." + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()).toStdString() + ".tmp";
        // 0666 lets the umask decide a new file's permissions, as a plain create would.
        raw = ::open (temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (raw < 0 && errno != EEXIST)
            break;
    }
    if (raw < 0)
        return TemporaryResult::notPossible;

    ScopedDescriptor fd (raw);
    int error = 0;
    if (writeAll (fd.get(), image.data(), image.size(), error) && ::fsync (fd.get()) != 0)
        error = errno;
    if (error != 0)
    {
        ::unlink (temporary.c_str());
        reason = systemText (error);
        return TemporaryResult::failed;
    }
    if (target.exists)
    {
        // The replacement must look like the file it replaces; where the owner cannot be kept
        // (another user's file that we may write), the target is written in place instead.
        const auto& st = target.st;
        if (((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown (fd.get(), st.st_uid, st.st_gid) != 0) || ::fchmod (fd.get(), st.st_mode & 07777) != 0)
        {
            ::unlink (temporary.c_str());
            return TemporaryResult::notPossible;
        }
    }
    if (fd.close() != 0)
    {
        reason = systemText (errno);
        ::unlink (temporary.c_str());
        return TemporaryResult::failed;
    }
    if (::rename (temporary.c_str(), target.path.c_str()) != 0)
    {
        // A target that cannot be replaced (a mount point, a sticky folder) can still be written.
        ::unlink (temporary.c_str());
        return TemporaryResult::notPossible;
    }
    return TemporaryResult::saved;
}
#endif
} // namespace

FileOutcome readConfigFile (const juce::File& file, ImageBytes& image, FileReport* report)
{
    if (file == juce::File())
        return failed (FileOutcome::loadFailed, report, "no file name");

    std::vector<std::uint8_t> bytes;
#if JUCE_WINDOWS
    if (file.isDirectory())
        return failed (FileOutcome::loadFailed, report, "it is a folder");
    if (! file.existsAsFile())
        return failed (FileOutcome::loadFailed, report, "no such file");
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return failed (FileOutcome::loadFailed, report, in.getStatus().getErrorMessage());
    bytes.resize (readLimit);
    size_t got = 0;
    while (got < readLimit)
    {
        const int n = in.read (bytes.data() + got, (int) (readLimit - got));
        if (n <= 0)
            break;
        got += (size_t) n;
    }
    if (in.getStatus().failed())
        return failed (FileOutcome::loadFailed, report, in.getStatus().getErrorMessage());
    bytes.resize (got);
#else
    juce::String reason;
    if (! readBounded (file, bytes, reason))
        return failed (FileOutcome::loadFailed, report, reason);
#endif

    if (report != nullptr)
        report->bytesRead = (int) std::min (bytes.size(), (size_t) imageSize);
    if (bytes.size() < imageHeader.size() || ! std::equal (imageHeader.begin(), imageHeader.end(), bytes.begin()))
        return FileOutcome::notCorrect;
    if (bytes.size() > (size_t) imageSize)
        return FileOutcome::tooLong;

    std::copy (bytes.begin(), bytes.end(), image.begin());
    return FileOutcome::loaded;
}

FileOutcome loadConfigFile (const juce::File& file, ImageBytes& edited, ImageBytes& synced, FileReport* report)
{
    const auto outcome = readConfigFile (file, edited, report);
    if (outcome == FileOutcome::loaded)
        synced = edited;
    return outcome;
}

// The editor writes a loaded file to the controller's working memory; the controller keeps it
// only once it is saved there, so the stored state (SyncedImage) stays what it was until then.
FileOutcome loadConfigFile (const juce::File& file) { return readConfigFile (file, ConfigImage(), nullptr); }

bool canSaveConfigFile (const juce::File& file, juce::String& reason)
{
#if JUCE_WINDOWS
    if (file == juce::File())
        reason = "no file name";
    else if (file.isDirectory())
        reason = "it is a folder";
    else if (file.existsAsFile() && ! file.hasWriteAccess())
        reason = "it is read-only";
    else if (! file.getParentDirectory().isDirectory())
        reason = "no such folder";
    else
        return true;
    return false;
#else
    SaveTarget target;
    return resolveSaveTarget (file, target, reason);
#endif
}

FileOutcome saveConfigFile (const juce::File& file, const ImageBytes& image, FileReport* report)
{
    juce::String reason;
#if JUCE_WINDOWS
    if (! canSaveConfigFile (file, reason))
        return failed (FileOutcome::saveFailed, report, reason);
    // Written beside the target and moved over it only when complete, so a failed save
    // (full disk, pulled drive) leaves the earlier file as it was.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (out.openedOk())
        {
            if (! out.write (image.data(), image.size()) || (out.flush(), out.getStatus().failed()))
                return failed (FileOutcome::saveFailed, report, out.getStatus().getErrorMessage());
        }
    }
    if (temporary.getFile().getSize() == (juce::int64) image.size() && temporary.overwriteTargetFileWithTemporary())
        return FileOutcome::saved;
    juce::FileOutputStream out (file);
    if (! out.openedOk() || ! out.setPosition (0) || ! out.truncate().wasOk() || ! out.write (image.data(), image.size()))
        return failed (FileOutcome::saveFailed, report, out.getStatus().getErrorMessage());
    out.flush();
    return out.getStatus().failed() ? failed (FileOutcome::saveFailed, report, out.getStatus().getErrorMessage()) : FileOutcome::saved;
#else
    SaveTarget target;
    if (! resolveSaveTarget (file, target, reason))
        return failed (FileOutcome::saveFailed, report, reason);
    switch (writeThroughTemporary (target, image, reason))
    {
        case TemporaryResult::saved: return FileOutcome::saved;
        case TemporaryResult::failed: return failed (FileOutcome::saveFailed, report, reason);
        case TemporaryResult::notPossible: break;
    }
    return writeInPlace (target, image, reason) ? FileOutcome::saved : failed (FileOutcome::saveFailed, report, reason);
#endif
}

FileOutcome saveConfigFile (const juce::File& file) { return saveConfigFile (file, ConfigImage()); }

juce::File configFileFromPath (const juce::String& path)
{
    if (path.trim().isEmpty())
        return {};
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

juce::File configSaveFile (const juce::File& chosen)
{
    if (chosen == juce::File())
        return {};
    const auto extension = chosen.getFileExtension();
    // A trailing dot is no extension either ("mysetup." becomes "mysetup.vemo").
    if (extension.isNotEmpty() && extension != ".")
        return chosen;
    return chosen.withFileExtension (".vemo");
}
} // namespace vemo
