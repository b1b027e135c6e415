#pragma once

#include <stdexcept>
#include <string>

namespace sonavra::ml {

// A failure of the model runner: a file that does not load, a shape or element type the model
// does not accept, a prediction that fails. The message says which model and why.
class MLError : public std::runtime_error
{
public:
    enum class Kind {
        invalidShape,    // a negative dimension, or more elements than memory can hold
        unsupportedType, // an element type the multi-arrays do not carry
        loadFailed,      // the model file is missing or not a model
        compileFailed,
        predictionFailed,
        featureMismatch, // an input or backing whose name, type or shape the model does not take
    };

    MLError(Kind kind, const std::string &message) : std::runtime_error(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

} // namespace sonavra::ml
