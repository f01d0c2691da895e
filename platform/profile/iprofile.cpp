/*
 * Gives typed access to a profile file through a copy of its contents held in memory. Construction
 * reads the file into data_, and queries answer from there without going back to the file. A
 * change is passed to changeProfileFile together with path_, and what that returns replaces data_.
 * Application and key arguments go through application() and keyName(), which fill in the default
 * application and refuse a missing name.
 */
#include "platform/profile/iprofile.hpp"

#include "platform/profile/profilefile.hpp"

using namespace nimgl::profile;

IProfile::IProfile(const char* profileName) : IProfile(Resolved{}, absoluteProfilePath(profileName)) {}

IProfile::IProfile(Resolved, const std::string& absolutePath)
{
    data_ = readProfileFile(absolutePath, true);
    // Later changes and messages use this canonical form, not the name the caller gave.
    path_ = canonicalProfilePath(absolutePath);
}

IProfile IProfile::userProfile() { return IProfile(Resolved{}, userProfilePath()); }

IProfile& IProfile::setDefaultApplicationName(const char* applicationName)
{
    // The flag is kept apart from the text so that an empty name can serve as the default, while
    // null removes the default.
    hasDefaultApplication_ = applicationName != nullptr;
    defaultApplication_ = IString(applicationName);
    return *this;
}

IString IProfile::defaultApplicationName() const { return defaultApplication_; }

std::string IProfile::application(const char* applicationName) const
{
    if (applicationName) return applicationName;
    if (!hasDefaultApplication_)
        throw IInvalidRequest("Profile \"" + path_ + "\": no application named and no default application set");
    return defaultApplication_.str();
}

std::string IProfile::keyName(const char* keyName)
{
    if (!keyName) throw IInvalidParameter("A profile key name must not be null");
    return keyName;
}

bool IProfile::containsApplication(const char* applicationName) const
{
    return data_.application(application(applicationName)) != nullptr;
}

bool IProfile::containsKeyName(const char* keyName, const char* applicationName) const
{
    // The qualified call is needed because the parameter keyName hides the member function of that
    // name.
    return data_.value(application(applicationName), IProfile::keyName(keyName)) != nullptr;
}

// The reference points into data_, so it must not be used after a change to this profile, which
// replaces data_.
const std::string& IProfile::valueWithKey(const char* keyName, const char* applicationName) const
{
    const std::string app = application(applicationName);
    const std::string key = IProfile::keyName(keyName);
    const std::string* value = data_.value(app, key);
    if (!value)
        throw IAccessError("Profile \"" + path_ + "\" has no key \"" + displayText(key) + "\" in application \"" +
                           displayText(app) + "\"");
    return *value;
}

long IProfile::integerWithKey(const char* keyName, const char* applicationName) const
{
    const std::string& value = valueWithKey(keyName, applicationName);
    // Length is the only test of type: a text of exactly four bytes is decoded as a number too.
    if (value.size() != 4)
        throw IAccessError("Profile \"" + path_ + "\": the value of key \"" + displayText(keyName) +
                           "\" in application \"" + displayText(application(applicationName)) + "\" is " +
                           std::to_string(value.size()) + " bytes long, not a 4-byte integer");
    return decodeInteger(value);
}

IString IProfile::elementWithKey(const char* keyName, const char* applicationName) const
{
    return IString(valueWithKey(keyName, applicationName));
}

IProfile& IProfile::addOrReplaceElementWithKey(const char* keyName, long value, const char* applicationName)
{
    // The range joins the signed and unsigned 32-bit ranges. 4294967295 and -1 are both accepted
    // and give the same four bytes, so a reader cannot tell them apart.
    if (value < -2147483648L || value > 4294967295L)
        throw IInvalidParameter("Profile \"" + path_ + "\": " + std::to_string(value) +
                                " does not fit in a 4-byte integer");
    const auto bits = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    // If a name is refused or the change throws, the assignment is not reached and data_ keeps its
    // earlier contents.
    data_ = changeProfileFile(path_, Change::writeKey, application(applicationName), IProfile::keyName(keyName),
                              encodeInteger(bits));
    return *this;
}

IProfile& IProfile::addOrReplaceElementWithKey(const char* keyName, const IString& value, const char* applicationName)
{
    data_ = changeProfileFile(path_, Change::writeKey, application(applicationName), IProfile::keyName(keyName),
                              value.view());
    return *this;
}

IProfile& IProfile::deleteElementWithKey(const char* keyName, const char* applicationName)
{
    data_ = changeProfileFile(path_, Change::deleteKey, application(applicationName), IProfile::keyName(keyName));
    return *this;
}

// A null name is not refused when a default is set: the call then removes the whole default
// application.
IProfile& IProfile::deleteElementWithApplication(const char* applicationName)
{
    data_ = changeProfileFile(path_, Change::deleteApplication, application(applicationName));
    return *this;
}

// An application that does not exist counts as 0 keys; only a null name without a default throws.
unsigned long IProfile::numberOfKeys(const char* applicationName) const
{
    const Keys* keys = data_.application(application(applicationName));
    return keys ? keys->size() : 0;
}

unsigned long IProfile::numberOfApplications() const { return data_.applications().size(); }

// The names are copies, so a caller may go through the list and delete applications as it goes.
std::vector<IString> IProfile::applicationNames() const
{
    std::vector<IString> names;
    names.reserve(data_.applications().size());
    for (const auto& entry : data_.applications()) names.emplace_back(entry.first);
    return names;
}

std::vector<IString> IProfile::keyNames(const char* applicationName) const
{
    std::vector<IString> names;
    if (const Keys* keys = data_.application(application(applicationName))) {
        names.reserve(keys->size());
        for (const auto& entry : *keys) names.emplace_back(entry.first);
    }
    return names;
}

IString IProfile::name() const { return IString(path_); }
