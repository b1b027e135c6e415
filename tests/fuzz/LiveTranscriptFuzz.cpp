// A live transcript from a cloud service or a language model: any text becomes the animator's
// markup and reads back as the same characters, and no tag of the text survives into the styled
// text of the view.
#include "ui/home/RealtimeTextAnimator.h"
#include "ui/home/RealtimeTextPage.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool animated = data[0] & 1;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    sonavra::RealtimeTextAnimator animator;
    animator.update(text, animated);
    animator.update(text + QStringLiteral(" more"), true);
    QString shown;
    for (const sonavra::RealtimeTextPage::Run& run : sonavra::RealtimeTextPage::parse(animator.htmlBody()))
        shown += run.text;
    if (shown != animator.stableText() + animator.animatingText())
        std::abort();

    sonavra::RealtimeTextPage page;
    page.setRevealAll(true);
    page.markReady();
    page.send(animator.htmlBody(), 0.5, false, false);
    // Only the page's own spans are markup; a "<" of the text is always escaped.
    const QString rich = page.richText();
    for (qsizetype at = rich.indexOf(u'<'); at >= 0; at = rich.indexOf(u'<', at + 1)) {
        if (!rich.mid(at).startsWith(QStringLiteral("<span style=\"color:"))
            && !rich.mid(at).startsWith(QStringLiteral("</span>")))
            std::abort();
    }
    // Arbitrary bytes handed to the reader directly never crash it.
    (void)sonavra::RealtimeTextPage::parse(text);
    return 0;
}
