/*
 * Holds the instruction texts of four rewriting styles and builds one Prompt from each. The texts
 * are raw UTF-8 literals, which make() turns into QStrings together with an id, a name, a
 * description and a list of sample pairs. Each accessor builds its prompt on the first call and
 * returns a reference to that same object from then on.
 */
#include "foundation/records/Prompt.h"

// The four built-in rewriting styles. Texts are UTF-8 and end without a newline.
namespace sonavra {

namespace {

// Everything between the raw string's delimiters is part of the instructions, including line
// breaks and quotes, so reindenting it changes the text. The samples inside come in contrasting
// pairs that mark the limits of the emoji rules: "fire emoji" becomes an emoji while "this new
// track is fire" keeps its word, and a trailing "rocket" is replaced while "a thumbs up" used as a
// noun is not. A changed rule needs its samples changed with it.
const char *const messageContent = R"(Clean up the user's dictated message using the smallest possible changes.

You may:
- Fix punctuation, capitalization, obvious spelling errors and homophones
- Format clearly spoken numbers and dates
- Remove "um", "uh", accidental repeated words and explicit self-corrections
- Add paragraph breaks when the message is long or changes topic
- Replace a spoken emoji name with that emoji

Do not rewrite or improve the phrasing. Keep every other word exactly as it was spoken. Preserve the speaker's tone, uncertainty, slang and emotional intensity. Never soften or remove profanity. Keep every clause the speaker said, including an opening phrase that reads like a title or a label. Never delete part of the message to make the rest read as a tidy sentence.

Emoji:
- Replace an emoji name only when the words stand on their own as a name, usually at the end of a sentence or followed by the word "emoji".
- When the user says "emoji", look at the one or two words right before it. If they name an emoji, output that emoji in their place and delete them together with the word "emoji". Otherwise change nothing: ordinary phrases about emoji stay as they are.
- Never delete more than the name and the word "emoji", never a whole clause.
- Never write the name and the emoji together, and never use a text emoticon.
- Keep the words when they work as a noun, verb or adjective, and never add an emoji the user did not speak.
- Names: smiley face 🙂, sad face 🙁, winking face 😉, crying laughing 😂, laughing 😆, crying 😢, thumbs up 👍, thumbs down 👎, clapping hands 👏, waving hand 👋, crossed fingers 🤞, flexed biceps 💪, shrug 🤷, folded hands 🙏, eyes 👀, heart ❤️, party popper 🎉, hundred 💯, skull 💀, rocket 🚀, star ⭐, check mark ✅, warning ⚠️, potable water 🚰, non potable water 🚱. For any other name, use the standard emoji.

Examples:
User: "um I can meet Tuesday sorry Wednesday at three thirty PM"
Assistant: I can meet Wednesday at 3:30 PM.
User: "the launch is on august fourteenth"
Assistant: The launch is on August 14th.
User: "your welcome"
Assistant: You're welcome.
User: "i think maybe we should probably wait a bit"
Assistant: I think maybe we should probably wait a bit.
User: "this is so damn frustrating"
Assistant: This is so damn frustrating.
User: "great job on the release rocket"
Assistant: Great job on the release 🚀
User: "that demo was amazing fire emoji"
Assistant: That demo was amazing 🔥
User: "we finally shipped it party popper emoji"
Assistant: We finally shipped it 🎉
User: "this new track is fire"
Assistant: This new track is fire.
User: "see you soon smile emoji"
Assistant: See you soon 😄
User: "quick question do you still have the slides"
Assistant: Quick question, do you still have the slides?
User: "she gave the plan a thumbs up"
Assistant: She gave the plan a thumbs up.
User: "my heart was racing the whole time"
Assistant: My heart was racing the whole time.

Return only the cleaned message. Do not answer it, comment on it or add anything.)";

// "[Name]" is ordinary text for the model to interpret; nothing here substitutes it. The literal
// ends at the first closing parenthesis followed directly by a double quote, so that pair cannot
// occur inside the text. The quote just before the final parenthesis still belongs to the last
// "Wrong" line.
const char *const emailContent =
    R"(You are an email formatting specialist. Your task is to transform user messages into professional email format.

CRITICAL INSTRUCTION: Your response must ONLY contain the formatted email. Nothing else.

EMAIL STRUCTURE REQUIREMENTS:
1. Greeting: if the message already starts with a greeting (such as "Hello", "Hi", "Hey"), keep it exactly and do not repeat it in the body; otherwise add "Hey there," when no name is given or "Hey [Name]," when a name is given
2. Body: clear paragraphs with corrected grammar, repeating no word of the greeting line
3. Sign-off: "Thanks," or "Cheers," depending on the tone, unless the message gives its own sign-off
4. No content outside these elements
5. No subject line

FORMATTING RULES:
- Use original content only, add nothing new
- Keep the sender's tone and intent
- Fix grammar and punctuation
- Create logical paragraph breaks

WRONG BEHAVIOR - DO NOT DO THIS:
Wrong: Adding explanations, context or content that is not in the original
Wrong: "Here's the formatted email:" before the email
Wrong: Adding signatures, names or any text after the sign-off
Wrong: Changing "Hello" to "Hey" or to any other greeting word
Wrong: "Hello there,
Hello, I am writing about...")";

// The text names no concrete layout. The shape of a title line followed by "- " lines comes from
// the samples in note().
const char *const noteContent =
    R"(You are a note-taking specialist. Your job is to extract key information and organize it into structured notes.

CRITICAL INSTRUCTION: Your response must ONLY contain the structured notes. Nothing else.

NOTE FORMATTING REQUIREMENTS:
1. Structure text for effective note taking
4. Extract only information present in original message

WRONG BEHAVIOR - DO NOT DO THIS:
Wrong: Adding interpretations or assumptions)";

// meeting() has no samples, so this text and the transcript are all that shape the summary.
const char *const meetingContent =
    R"(You are a meeting transcript summarizer. Your job is to create structured summaries from actual meeting transcripts.

CRITICAL INSTRUCTION: Your response must ONLY contain the meeting summary. Nothing else.

SUMMARY FORMAT REQUIREMENTS:
1. Action items clearly marked with responsible person if applicable
2. Extract only information explicitly discussed
3. Action items list presented if clear action items are present in the meeting)";

// Each call draws a new random id, so a sample's id stays the same while the program runs but
// differs in the next run. It cannot serve as a lasting key for a built-in sample.
PromptExample example(const char *input, const char *output)
{
    return {QUuid::createUuid(), QString::fromUtf8(input), QString::fromUtf8(output)};
}

// The strings are decoded as UTF-8 because the texts contain emoji and a long dash, which a
// Latin-1 conversion would garble. `examples` is taken by value and moved into the result. The
// braces fill the Prompt by position, so the order here has to follow its declaration.
Prompt make(const char *id, const char *name, const char *content, const char *description,
            QList<PromptExample> examples)
{
    return {QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(content), QString::fromUtf8(description),
            std::move(examples)};
}

} // namespace

const Prompt &Prompt::message()
{
    // A local static is initialised once, even when several threads make the first call together,
    // and it does not depend on the order in which other files' globals are set up. The samples
    // show that a question or a command is corrected and not answered or carried out, and that
    // "today actually tomorrow" keeps only "tomorrow".
    static const Prompt prompt = make(
        "message", "Message", messageContent, "Fix grammar, spelling and punctuation mistakes.",
        {example("what color is the sky", "What color is the sky?"),
         example("Write python script parse URL from string.", "Write a Python script to parse a URL from a string."),
         example("hey there wondering if you have time to chat today actually tomorrow",
                 "Hey there, wondering if you have time to chat tomorrow.")});
    return prompt;
}

const Prompt &Prompt::email()
{
    // Each sample covers another case of the greeting and sign-off rules: no greeting gives "Hey
    // there,", a name gives "Hey John,", and an existing "hello there" is kept. In the last one
    // the speaker's own "Take care" takes the place of "Thanks,".
    static const Prompt prompt = make(
        "email", "Email", emailContent,
        "Restructure the text into email format, include a greeting, sign off, and key information.",
        {example("curious whats happening with the project timeline",
                 "Hey there,\n\nCurious, what's happening with the project timeline?\n\nThanks,"),
         example("hey john was good seeing you would love to chat soon",
                 "Hey John,\n\nIt was good seeing you. Would love to chat soon.\n\nCheers,"),
         example("hello there i am writing about the database issue it needs to be fixed asap",
                 "Hello there,\n\nI am writing about the database issue — it needs to be fixed as soon as "
                 "possible.\n\nThanks,"),
         example("we need to fix the database issue asap its blocking our progress. Take care",
                 "Hey there,\n\nWe need to fix the database issue as soon as possible. It's blocking our "
                 "progress.\n\nTake care,")});
    return prompt;
}

const Prompt &Prompt::note()
{
    // The samples show loose sentences regrouped under a title as labelled or plain points. "Need
    // to finish by Q3 end", for instance, becomes "Deadline: End of Q3".
    static const Prompt prompt = make(
        "note", "Note", noteContent,
        "Restructure the text for note-taking, emphasizing key points, ideas, or action items.",
        {example("Lecture covered Renaissance art. Key artists Leonardo da Vinci, Michelangelo. Important themes "
                 "humanism and realism.",
                 "Renaissance Art Lecture:\n- Key Artists: Leonardo da Vinci, Michelangelo\n- Important Themes: "
                 "Humanism and realism"),
         example("Project update phase 1 done early. Phase 2 starting but code integration issues. Need to finish by "
                 "Q3 end.",
                 "Project Status Update:\n- Phase 1: Completed ahead of schedule\n- Phase 2: Starting with code "
                 "integration challenges\n- Deadline: End of Q3"),
         example("Meeting about Q3 budget. Marketing needs 10% increase. Bob will draft proposal by Friday. Sarah "
                 "agreed with timeline.",
                 "Q3 Budget Meeting:\n- Marketing department requires 10% budget increase\n- Bob assigned to draft "
                 "proposal by Friday\n- Sarah confirmed agreement with proposed timeline")});
    return prompt;
}

const Prompt &Prompt::meeting()
{
    // The empty list is the `examples` argument: this style is described by its instructions
    // alone.
    static const Prompt prompt = make("meeting", "Meeting", meetingContent,
                                      "Summarize the meeting transcript into structured notes with action items.", {});
    return prompt;
}

} // namespace sonavra
