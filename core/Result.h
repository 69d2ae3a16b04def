// Result: what a library call that can fail hands back, either its value or
// an error saying why, in words for a person (`message`) and, where the
// caller needs to tell failures apart, as a reason it can switch on. The
// libraries print nothing of it: the programs turn errors into their own
// messages and exit statuses.
// Invariant: a Result holds exactly one of the two; value() may be asked only
// of a success and error() only of a failure (checked by assert in a Debug
// build).
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

// The error of a call that fails in one way only, or whose callers tell
// failures apart by nothing but the message.
struct Error {
    std::string message; // what went wrong, one line without a line feed
};

// The error of a call whose callers tell failures apart: a reason (usually
// an enum of the call's header) and the message.
template <class Reason> struct ReasonedError {
    Reason reason{};     // which failure
    std::string message; // what went wrong, one line without a line feed
};

template <class T, class E = Error> class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        assert(ok());
        return std::get<0>(state_);
    }
    const T& value() const& {
        assert(ok());
        return std::get<0>(state_);
    }
    T&& value() && {
        assert(ok());
        return std::get<0>(std::move(state_));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const E& error() const {
        assert(!ok());
        return std::get<1>(state_);
    }
    const std::string& message() const { return error().message; }

  private:
    std::variant<T, E> state_;
};

// A call that has nothing to hand back but success.
template <class E> class [[nodiscard]] Result<void, E> {
  public:
    Result() = default; // success
    Result(E error) : error_(std::move(error)) {}

    static Result success() { return Result(); }

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }

    const E& error() const {
        assert(!ok());
        return *error_;
    }
    const std::string& message() const { return error().message; }

  private:
    std::optional<E> error_;
};

// Shorthands for a failure: `return fail("cannot open " + name);`.
inline Error fail(std::string message) {
    return Error{std::move(message)};
}
template <class Reason> ReasonedError<Reason> fail(Reason reason, std::string message) {
    return ReasonedError<Reason>{reason, std::move(message)};
}
