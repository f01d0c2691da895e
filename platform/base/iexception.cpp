/*
 * Keeps an exception's texts in the order added; an index past the end reads as an empty string.
 */
#include "platform/base/iexception.hpp"

IException::IException(std::string text, ULONG errorId, Severity severity) : errorId_(errorId), severity_(severity)
{
    texts_.push_back(std::move(text));
}

IException& IException::addText(std::string text)
{
    texts_.push_back(std::move(text));
    return *this;
}

const char* IException::text(std::size_t index) const { return index < texts_.size() ? texts_[index].c_str() : ""; }

// The newest text is reported, or the class name without one.
const char* IException::what() const noexcept { return texts_.empty() ? name() : texts_.back().c_str(); }
