#pragma once
// What a computation that can refuse hands back: its value, or the Italian words of
// why there is none, never both. The engine's one error style: a tool or a screen
// turns a refusal into its own message (an exception, a row-21 text) at its edge.
//
//   Outcome<Envelope> e = ...;
//   if (!e) return Refusal{"condizione di carico 2, " + e.refusal()};
//   use(*e);

#include <optional>
#include <string>
#include <utility>

#include "base/program_end.h"

// Why a computation gave no value, in words a user reads ("campata 2: la
// lunghezza deve essere positiva"); it becomes an Outcome of any type.
struct Refusal {
    std::string why;
};

template <class T>
class Outcome {
public:
    Outcome(T value) : value_(std::move(value)) {}
    Outcome(Refusal refusal) : refusal_(std::move(refusal.why)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    // The value. Asking a refused outcome for it is a fault of the caller and ends
    // the program with the standard report, never undefined behaviour.
    const T& value() const& { return checked(); }
    T& value() & { return checked(); }
    T&& value() && { return std::move(checked()); }
    const T& operator*() const& { return checked(); }
    T& operator*() & { return checked(); }
    const T* operator->() const { return &checked(); }
    T* operator->() { return &checked(); }

    // Why there is no value; empty when there is one.
    const std::string& refusal() const { return refusal_; }
    // The refusal, to hand on from a function of another result type.
    Refusal refused() const { return Refusal{refusal_}; }

private:
    T& checked() {
        if (!value_) throw FatalError("risultato rifiutato letto come valido: " + refusal_);
        return *value_;
    }
    const T& checked() const {
        if (!value_) throw FatalError("risultato rifiutato letto come valido: " + refusal_);
        return *value_;
    }

    std::optional<T> value_;
    std::string refusal_;
};
