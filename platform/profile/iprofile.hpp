// The class library's profile: the user profile or a private profile file, as applications of
// keys with raw byte values (integers 4 bytes little-endian, strings without a terminator).
//
// An IProfile reads its file when it is built and answers every query from that snapshot. Every
// write changes the file at once, under the file's lock and atomically (platform/profile/
// profilefile.hpp), durable on return, and the snapshot then becomes the file's new content (so it
// also shows what other writers saved meanwhile). Nothing is kept open between calls.
//
// An application name of nullptr means the default application (setDefaultApplicationName);
// asking for it while none is set raises IInvalidRequest. A null key name raises
// IInvalidParameter. Failures of the file (it cannot be made, read or saved; it is damaged) raise
// IAccessError naming the file, and a damaged file is never written over.
#pragma once
#include <string>
#include <vector>

#include "platform/base/iexception.hpp"
#include "platform/base/istring.hpp"
#include "platform/profile/store.hpp"

class IProfile {
public:
    // A private profile file: a bare name ("nimgl.ini") or a relative path is taken in the current
    // working directory, once, here; later changes of the directory do not move the profile. A
    // missing file is made, empty.
    explicit IProfile(const char* profileName);
    // The user profile (see nimgl::profile::userProfilePath); its folder is made when missing.
    static IProfile userProfile();

    IProfile(const IProfile&) = default;
    IProfile(IProfile&&) noexcept = default;
    IProfile& operator=(const IProfile&) = default;
    IProfile& operator=(IProfile&&) noexcept = default;
    ~IProfile() = default;

    IProfile& setDefaultApplicationName(const char* applicationName);
    IString defaultApplicationName() const;

    // True when the application has at least one key.
    bool containsApplication(const char* applicationName = nullptr) const;
    bool containsKeyName(const char* keyName, const char* applicationName = nullptr) const;

    // The 4-byte integer under the key; raises IAccessError when the key is missing or its value is
    // not exactly 4 bytes long.
    long integerWithKey(const char* keyName, const char* applicationName = nullptr) const;
    // The value's bytes as they are stored; raises IAccessError when the key is missing.
    IString elementWithKey(const char* keyName, const char* applicationName = nullptr) const;

    // Stores the 4 bytes of a 32-bit value, little-endian. Values from -2^31 to 2^32-1 are taken
    // (as their low 32 bits, so 0xFFFFFFFF reads back as -1); others raise IInvalidParameter.
    IProfile& addOrReplaceElementWithKey(const char* keyName, long value, const char* applicationName = nullptr);
    // Stores the string's bytes, without a terminator; a zero-length value is a value.
    IProfile& addOrReplaceElementWithKey(const char* keyName, const IString& value,
                                         const char* applicationName = nullptr);
    // Deleting what is not there does nothing. Deleting an application's last key deletes it.
    IProfile& deleteElementWithKey(const char* keyName, const char* applicationName = nullptr);
    IProfile& deleteElementWithApplication(const char* applicationName = nullptr);

    unsigned long numberOfKeys(const char* applicationName = nullptr) const;
    unsigned long numberOfApplications() const;
    // Names in ascending byte order.
    std::vector<IString> applicationNames() const;
    std::vector<IString> keyNames(const char* applicationName = nullptr) const;

    // The file's absolute path (symbolic links followed).
    IString name() const;

private:
    struct Resolved {};
    IProfile(Resolved, const std::string& absolutePath);

    std::string application(const char* applicationName) const;
    static std::string keyName(const char* keyName);
    const std::string& valueWithKey(const char* keyName, const char* applicationName) const;

    std::string path_;
    IString defaultApplication_;
    bool hasDefaultApplication_ = false;
    nimgl::profile::ProfileData data_;
};
