#pragma once

// An enumeration of the program as QML reads it. QML reaches enumeration values only by names
// that start with a capital, so each such enumeration has a namespace registered for QML under
// its name whose `Value` repeats it case for case, in the same order:
//
//     namespace ActionStateEnum {
//     Q_NAMESPACE
//     QML_NAMED_ELEMENT(ActionState)
//     enum Value { Ready, Recording, Working };
//     Q_ENUM_NS(Value)
//     SONAVRA_QML_ENUM_CONVERSIONS(ActionState)
//     } // namespace ActionStateEnum
//
// and its source file checks each case, so that the two cannot drift apart unnoticed:
//
//     static_assert(sonavra::sameCase(ActionStateEnum::Ready, ActionState::ready));

namespace sonavra {

// Whether a case of the QML enumeration and one of the program's stand at the same place.
template <typename Mirror, typename Source>
constexpr bool sameCase(Mirror mirror, Source source)
{
    return int(mirror) == int(source);
}

} // namespace sonavra

// `from` and `to` between the enclosing namespace's `Value` and the program's enumeration.
#define SONAVRA_QML_ENUM_CONVERSIONS(Source)                                                                           \
    constexpr Value from(Source source)                                                                                \
    {                                                                                                                  \
        return Value(int(source));                                                                                     \
    }                                                                                                                  \
    constexpr Source to(Value value)                                                                                   \
    {                                                                                                                  \
        return Source(int(value));                                                                                     \
    }
