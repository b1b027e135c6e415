#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace sonavra::keyboardkit {

// The text field the keyboard types into.
class TextDocumentProxy
{
public:
    virtual ~TextDocumentProxy() = default;

    // The field's text before the cursor; none when no field is focused or it tells nothing.
    virtual std::optional<QString> documentContextBeforeInput() const = 0;
    // Sends `text` to the focused field; false when no field took it (none is focused, say), so
    // that whoever holds the text keeps it for the next field.
    virtual bool insertText(const QString &text) = 0;
    // Deletes `count` characters before the cursor.
    virtual void deleteBackward(int count = 1) = 0;
    // Asks the field for its text as it is now and calls `done` once it answered, or gave up
    // answering, or lost the focus. A field whose text this side always knows calls it at once.
    virtual void refreshContext(std::function<void()> done) { done(); }
    // False while the focused field, which tells its text, has not told it since it got the
    // focus: it is not connected to the keyboard yet, and text sent now may never reach it.
    virtual bool hasToldContext() const { return true; }
};

} // namespace sonavra::keyboardkit
