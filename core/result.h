#pragma once

#include <string>
#include <utility>

namespace quillgrid {

/// Why an operation failed: a few English words ("Empty file", "No such file or directory")
/// that follow a file name in a message.
struct Failure
{
    std::string reason;
};

inline Failure failure(std::string reason)
{
    return {std::move(reason)};
}

/**
 * What an operation that can fail gives: its value, or the reason it failed.
 *
 *     Result<std::string> bytes = readFileBytes(path, kInputByteLimit);
 *     if (!bytes)
 *         return failure(bytes.error());
 *     use(bytes.value());
 *
 * A failed result holds a default value, so T must be default-constructible.
 */
template<class T>
class [[nodiscard]] Result
{
public:
    Result(T value) : mValue(std::move(value)) {}
    Result(Failure failure) : mError(std::move(failure.reason)), mOk(false) {}

    bool ok() const { return mOk; }
    explicit operator bool() const { return mOk; }
    const std::string &error() const { return mError; }

    const T &value() const & { return mValue; }
    T &value() & { return mValue; }
    T &&value() && { return std::move(mValue); }

private:
    T mValue{};
    std::string mError;
    bool mOk = true;
};

/// Success, or the reason of a failure, for an operation that gives nothing else.
template<>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure) : mError(std::move(failure.reason)), mOk(false) {}

    bool ok() const { return mOk; }
    explicit operator bool() const { return mOk; }
    const std::string &error() const { return mError; }

private:
    std::string mError;
    bool mOk = true;
};

} // namespace quillgrid
