/*
 * Maps each catalogue entry to the descriptor the pipeline needs to run it: an identifier, the
 * supported languages and a factory. The Sonatransform constructor walks the catalogue once, asks
 * here for each entry and stores the answer under the descriptor's identifier. A step later looks
 * it up by the identifier held in the catalogue's own table, so the string from a class's id() and
 * the one in that table have to be equal. For AI cleanup both are "aic".
 */
#include "Sonatransform/Registry.h"

#include "Sonatransform/transformers/AICleanupTransformer.h"
#include "Sonatransform/transformers/AddressFormatter.h"
#include "Sonatransform/transformers/CurrencyFormatter.h"
#include "Sonatransform/transformers/DateTransformer.h"
#include "Sonatransform/transformers/EmailFormatter.h"
#include "Sonatransform/transformers/EmojiFormatter.h"
#include "Sonatransform/transformers/FillerWordTransformer.h"
#include "Sonatransform/transformers/ListFormatter.h"
#include "Sonatransform/transformers/LowercaseTransformer.h"
#include "Sonatransform/transformers/NumericTransformer.h"
#include "Sonatransform/transformers/ParagraphTransformer.h"
#include "Sonatransform/transformers/PhoneFormatter.h"
#include "Sonatransform/transformers/ProfanitySoftener.h"
#include "Sonatransform/transformers/PunctuationDictation.h"
#include "Sonatransform/transformers/SpellingFormatters.h"
#include "Sonatransform/transformers/TimeFormatter.h"
#include "Sonatransform/transformers/URLFormatter.h"

namespace sonatransform {

TransformerType registeredType(Transformer t)
{
    // There is no default label, so a compiler with switch warnings on can point out an enumerator
    // that was added without a case.
    switch (t) {
    case Transformer::fillerWords:
        return transformerType<FillerWordTransformer>();
    case Transformer::punctuationDictation:
        return transformerType<PunctuationDictation>();
    case Transformer::aiCleanup:
        return transformerType<AICleanupTransformer>();
    case Transformer::profanity:
        return transformerType<ProfanitySoftener>();
    case Transformer::paragraph:
        return transformerType<ParagraphTransformer>();
    case Transformer::list:
        return transformerType<ListFormatter>();
    case Transformer::lowercase:
        return transformerType<LowercaseTransformer>();
    case Transformer::time:
        return transformerType<TimeFormatter>();
    case Transformer::date:
        return transformerType<DateTransformer>();
    case Transformer::currency:
        return transformerType<CurrencyFormatter>();
    case Transformer::phone:
        return transformerType<PhoneFormatter>();
    case Transformer::email:
        return transformerType<EmailFormatter>();
    case Transformer::url:
        return transformerType<URLFormatter>();
    case Transformer::address:
        return transformerType<AddressFormatter>();
    case Transformer::numbers:
        return transformerType<NumericTransformer>();
    case Transformer::emoji:
        return transformerType<EmojiFormatter>();
    case Transformer::americanSpelling:
        return transformerType<AmericanSpellingFormatter>();
    case Transformer::britishSpelling:
        return transformerType<BritishSpellingFormatter>();
    }
    // Reached only by a value that matches no case. The descriptor then has an empty id and an
    // empty factory, and calling an empty std::function throws.
    return {};
}

} // namespace sonatransform
