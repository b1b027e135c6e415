/*
 * Holds the language dictionary and the lists of languages offered for each voice model. The
 * constant text is turned once, on first use, into a shared Tables object: the entries fill a hash
 * and an ordered list, and the model lists are then resolved through the hash. Lookups and list
 * functions return copies from that object, which nothing changes after it is built. A model id is
 * mapped to its list by exact comparison, with the Whisper list as the default. To offer a new
 * language, add its entry first and then put its id in the lists.
 */
#include "foundation/records/Language.h"

#include <QHash>

// The language entries and the per-model lists. Lead-ins are plain UTF-8.
namespace sonavra {

namespace {

// Raw form of a dictionary row. It holds only pointers to string literals, so the table needs no
// construction at run time; the Tables constructor makes the Qt strings from it.
struct Entry
{
    // Case counts, since lookups compare the code exactly: "en-GB" is found, "en-gb" is not.
    const char *id;
    const char *name;
    // Language::vocabularyPrompt puts a space and the user's words right after this text, so it
    // should read as an introduction to a list.
    const char *leadIn;
};

// Shared by "en" and "en-US". Through the fallback in Language::lookup it also serves every code
// that has no entry.
const char *const englishLeadIn = "Hey, here are some of the names and words that might be used";

// Language::all() returns the rows in this order. Ids must be unique: a repeated one would replace
// the earlier row in the hash yet appear twice in the full list. The row "en" must stay, because
// unknown codes fall back to it.
const Entry entries[] = {
    {"af", "Afrikaans", "Hallo, hier is 'n paar name en woorde wat gebruik kan word"},
    {"am", "Amharic", "ሰላም፣ ጥቅም ላይ ሊውሉ የሚችሉ አንዳንድ ስሞች እና ቃላት እነሆ"},
    {"ar", "Arabic", "مرحبًا، إليك بعض الأسماء والكلمات التي قد تُستخدم"},
    {"as", "Assamese", "নমস্কাৰ, ইয়াত ব্যৱহাৰ হ'ব পৰা কিছুমান নাম আৰু শব্দ আছে"},
    {"ast", "Asturian", "Hola, equí tienes dellos nomes y pallabres que podríen usase"},
    {"auto", "Automatic", ""},
    {"az", "Azerbaijani", "Salam, burada istifadə oluna biləcək bəzi adlar və sözlər var"},
    {"ba", "Bashkir", "Сәләм, бында ҡулланылыуы мөмкин булған ҡайһы бер исемдәр һәм һүҙҙәр"},
    {"be", "Belarusian", "Прывітанне, вось некаторыя імёны і словы, якія могуць выкарыстоўвацца"},
    {"bg", "Bulgarian", "Здравейте, ето някои имена и думи, които може да бъдат използвани"},
    {"bn", "Bengali", "নমস্কার, এখানে কিছু নাম এবং শব্দ আছে যা ব্যবহার করা হতে পারে"},
    {"bo", "Tibetan", "བཀྲ་ཤིས་བདེ་ལེགས། འདིར་བེད་སྤྱོད་བྱེད་སྲིད་པའི་མིང་དང་ཚིག་འགའ་ཡོད"},
    {"br", "Breton", "Demat, setu un nebeud anvioù ha gerioù a c'hallfe bezañ implijet"},
    {"bs", "Bosnian", "Zdravo, evo nekih imena i riječi koje bi se mogle koristiti"},
    {"ca", "Catalan", "Hola, aquí tens alguns noms i paraules que es podrien fer servir"},
    {"ceb", "Cebuano", "Kumusta, ania ang pipila ka mga ngalan ug pulong nga mahimong gamiton"},
    {"cs", "Czech", "Ahoj, tady jsou některá jména a slova, která mohou být použita"},
    {"cy", "Welsh", "Helo, dyma rai enwau a geiriau a allai gael eu defnyddio"},
    {"da", "Danish", "Hej, her er nogle navne og ord, der måske bliver brugt"},
    {"de", "German", "Hallo, hier sind einige Namen und Wörter, die verwendet werden könnten"},
    {"de-CH", "German (Swiss)", "Grüezi, hier sind einige Namen und Wörter im Schweizerdeutsch"},
    {"el", "Greek", "Γεια σας, ορίστε μερικά ονόματα και λέξεις που μπορεί να χρησιμοποιηθούν"},
    {"en", "English", englishLeadIn},
    {"en-AU", "English (Australia)", "G'day, here are some of the names and words that might be used"},
    {"en-GB", "English (UK)",
     "Here are some of the names and words you might hear, use British spellings like 'theatre', 'realise', and "
     "'honour'."},
    {"en-IN", "English (India)", "Hello, here are some of the names and words that might be used"},
    {"en-NZ", "English (New Zealand)", "Kia ora, here are some of the names and words that might be used"},
    {"en-US", "English (US)", englishLeadIn},
    {"es", "Spanish", "Hola, aquí tienes algunos nombres y palabras que podrían usarse"},
    {"es-419", "Spanish (Latin America)", "Hola, aquí tienes algunos nombres y palabras que podrían usarse"},
    {"et", "Estonian", "Tere, siin on mõned nimed ja sõnad, mida võidakse kasutada"},
    {"eu", "Basque", "Kaixo, hemen erabil daitezkeen izen eta hitz batzuk"},
    {"fa", "Persian", "سلام، اینجا چند نام و واژه هست که ممکن است استفاده شوند"},
    {"ff", "Fulah", "A jaraama, ɗoo ko won inɗe e konnguɗi ɗi waawi huutoreede"},
    {"fi", "Finnish", "Hei, tässä on joitakin nimiä ja sanoja, joita saatetaan käyttää"},
    {"fil", "Filipino", "Kumusta, narito ang ilang pangalan at salita na maaaring gamitin"},
    {"fo", "Faroese", "Hey, her eru nøkur nøvn og orð, sum kunnu verða brúkt"},
    {"fr", "French", "Bonjour, voici quelques noms et mots qui pourraient être utilisés"},
    {"fr-CA", "French (Canada)", "Bonjour, voici quelques noms et mots qui pourraient être utilisés"},
    {"ga", "Irish", "Dia duit, seo roinnt ainmneacha agus focal a d'fhéadfaí a úsáid"},
    {"gl", "Galician", "Ola, aquí tes algúns nomes e palabras que se poderían usar"},
    {"gu", "Gujarati", "નમસ્તે, અહીં કેટલાક નામ અને શબ્દો છે જેનો ઉપયોગ થઈ શકે છે"},
    {"ha", "Hausa", "Sannu, ga wasu sunaye da kalmomi da za a iya amfani da su"},
    {"haw", "Hawaiian", "Aloha, eia kekahi mau inoa a me nā huaʻōlelo e hoʻohana ʻia paha"},
    {"he", "Hebrew", "שלום, הנה כמה שמות ומילים שעשויים לשמש"},
    {"hi", "Hindi", "नमस्ते, यहाँ कुछ नाम और शब्द हैं जिनका उपयोग किया जा सकता है"},
    {"hr", "Croatian", "Bok, evo nekih imena i riječi koje bi se mogle koristiti"},
    {"ht", "Haitian", "Bonjou, men kèk non ak mo ki ka itilize"},
    {"hu", "Hungarian", "Szia, itt van néhány név és szó, amely előfordulhat"},
    {"hy", "Armenian", "Բարև, ահա մի քանի անուններ և բառեր, որոնք կարող են օգտագործվել"},
    {"id", "Indonesian", "Halo, berikut beberapa nama dan kata yang mungkin digunakan"},
    {"ig", "Igbo", "Ndewo, lee ụfọdụ aha na okwu a pụrụ iji"},
    {"is", "Icelandic", "Halló, hér eru nokkur nöfn og orð sem gætu verið notuð"},
    {"it", "Italian", "Ciao, ecco alcuni nomi e parole che potrebbero essere usati"},
    {"ja", "Japanese", "こんにちは、使われる可能性のある名前や単語をいくつか紹介します"},
    {"jw", "Javanese", "Halo, iki sawetara jeneng lan tembung sing bisa digunakake"},
    {"ka", "Georgian", "გამარჯობა, აქ არის რამდენიმე სახელი და სიტყვა, რომლებიც შეიძლება გამოიყენონ"},
    {"kea", "Kabuverdianu", "Olá, li sta alguns nómi y palavra ki pode ser uzadu"},
    {"kk", "Kazakh", "Сәлеметсіз бе, мұнда қолданылуы мүмкін кейбір есімдер мен сөздер бар"},
    {"km", "Khmer", "សួស្តី នេះគឺជាឈ្មោះ និងពាក្យមួយចំនួនដែលអាចត្រូវបានប្រើ"},
    {"kn", "Kannada", "ನಮಸ್ಕಾರ, ಬಳಸಬಹುದಾದ ಕೆಲವು ಹೆಸರುಗಳು ಮತ್ತು ಪದಗಳು ಇಲ್ಲಿವೆ"},
    {"ko", "Korean", "안녕하세요, 사용될 수 있는 몇 가지 이름과 단어입니다"},
    {"ku", "Kurdish", "Silav, li vir hin nav û peyv hene ku dibe ku werin bikaranîn"},
    {"ky", "Kyrgyz", "Салам, бул жерде колдонулушу мүмкүн болгон айрым ысымдар жана сөздөр бар"},
    {"la", "Latin", "Salve, ecce nonnulla nomina et verba quae adhiberi possunt"},
    {"lb", "Luxembourgish", "Moien, hei sinn e puer Nimm a Wierder, déi benotzt kéinte ginn"},
    {"lg", "Ganda", "Gyebale ko, wano waliwo amannya n'ebigambo ebiyinza okukozesebwa"},
    {"ln", "Lingala", "Mbote, tala bankombo mpe maloba mosusu oyo ekoki kosalelama"},
    {"lo", "Lao", "ສະບາຍດີ, ນີ້ແມ່ນບາງຊື່ ແລະ ຄຳສັບທີ່ອາດຈະຖືກນຳໃຊ້"},
    {"lt", "Lithuanian", "Labas, štai keletas vardų ir žodžių, kurie gali būti vartojami"},
    {"luo", "Luo", "Misawa, ka gin nying gi weche moko ma inyalo ti kodgi"},
    {"lv", "Latvian", "Sveiki, šeit ir daži vārdi un nosaukumi, kas varētu tikt izmantoti"},
    {"mg", "Malagasy", "Manao ahoana, ireto misy anarana sy teny azo ampiasaina"},
    {"mi", "Maori", "Kia ora, anei ētahi ingoa me ētahi kupu ka whakamahia pea"},
    {"mk", "Macedonian", "Здраво, еве некои имиња и зборови што може да се користат"},
    {"ml", "Malayalam", "നമസ്കാരം, ഉപയോഗിക്കാൻ സാധ്യതയുള്ള ചില പേരുകളും വാക്കുകളും ഇതാ"},
    {"mn", "Mongolian", "Сайн байна уу, энд ашиглагдаж болох зарим нэр, үгс байна"},
    {"mr", "Marathi", "नमस्कार, येथे काही नावे आणि शब्द आहेत जे वापरले जाऊ शकतात"},
    {"ms", "Malay", "Helo, berikut ialah beberapa nama dan perkataan yang mungkin digunakan"},
    {"mt", "Maltese", "Bonġu, hawn huma xi ismijiet u kliem li jistgħu jintużaw"},
    {"multi", "Multilingual", "Hello, here are some names and words that might be used"},
    {"my", "Myanmar", "မင်္ဂလာပါ၊ ဒီမှာ အသုံးပြုနိုင်မယ့် အမည်နဲ့ စကားလုံးအချို့ ရှိပါတယ်"},
    {"ne", "Nepali", "नमस्ते, यहाँ प्रयोग हुन सक्ने केही नाम र शब्दहरू छन्"},
    {"nl", "Dutch", "Hoi, hier zijn enkele namen en woorden die gebruikt kunnen worden"},
    {"nl-BE", "Flemish", "Hoi, hier zijn enkele namen en woorden in het Vlaams"},
    {"nn", "Nynorsk", "Hei, her er nokre namn og ord som kan bli brukte"},
    {"no", "Norwegian", "Hei, her er noen navn og ord som kan bli brukt"},
    {"nso", "Northern Sotho", "Thobela, mona go na le maina le mantšu a mangwe ao a ka šomišwago"},
    {"ny", "Chichewa", "Moni, nawa mayina ndi mawu ena omwe angagwiritsidwe ntchito"},
    {"oc", "Occitan", "Bonjorn, vaquí qualques noms e mots que poirián èsser utilizats"},
    {"or", "Odia", "ନମସ୍କାର, ଏଠାରେ କିଛି ନାମ ଏବଂ ଶବ୍ଦ ଅଛି ଯାହା ବ୍ୟବହାର ହୋଇପାରେ"},
    {"pa", "Punjabi", "ਸਤ ਸ੍ਰੀ ਅਕਾਲ, ਇੱਥੇ ਕੁਝ ਨਾਮ ਅਤੇ ਸ਼ਬਦ ਹਨ ਜੋ ਵਰਤੇ ਜਾ ਸਕਦੇ ਹਨ"},
    {"pl", "Polish", "Cześć, oto kilka imion i słów, które mogą zostać użyte"},
    {"ps", "Pashto", "سلام، دلته ځینې نومونه او کلمې دي چې کېدای شي وکارول شي"},
    {"pt", "Portuguese", "Oi, aqui estão alguns nomes e palavras que podem ser usados"},
    {"pt-BR", "Portuguese (Brazil)", "Oi, aqui estão alguns nomes e palavras que podem ser usados"},
    {"pt-PT", "Portuguese (Portugal)", "Olá, aqui estão alguns nomes e palavras que podem ser usados"},
    {"ro", "Romanian", "Salut, iată câteva nume și cuvinte care ar putea fi folosite"},
    {"ru", "Russian", "Привет, вот несколько имён и слов, которые могут использоваться"},
    {"sa", "Sanskrit", "नमस्ते, अत्र कानिचन नामानि शब्दाः च सन्ति ये प्रयुक्ताः भवितुम् अर्हन्ति"},
    {"sd", "Sindhi", "سلام، هتي ڪجهه نالا ۽ لفظ آهن جيڪي استعمال ٿي سگهن ٿا"},
    {"si", "Sinhala", "ආයුබෝවන්, භාවිතා විය හැකි නම් සහ වචන කිහිපයක් මෙන්න"},
    {"sk", "Slovak", "Ahoj, tu je niekoľko mien a slov, ktoré môžu byť použité"},
    {"sl", "Slovenian", "Živjo, tukaj je nekaj imen in besed, ki bi se lahko uporabile"},
    {"sn", "Shona", "Mhoro, heano mamwe mazita nemazwi angashandiswa"},
    {"so", "Somali", "Salaan, halkan waxaa ah magacyo iyo erayo laga yaabo in la isticmaalo"},
    {"sq", "Albanian", "Përshëndetje, ja disa emra dhe fjalë që mund të përdoren"},
    {"sr", "Serbian", "Здраво, ево неких имена и речи које би могле да се користе"},
    {"su", "Sundanese", "Halo, ieu sababaraha ngaran jeung kecap anu bisa dipaké"},
    {"sv", "Swedish", "Hej, här är några namn och ord som kan användas"},
    {"sw", "Swahili", "Habari, haya ni baadhi ya majina na maneno yanayoweza kutumika"},
    {"ta", "Tamil", "வணக்கம், பயன்படுத்தப்படக்கூடிய சில பெயர்களும் சொற்களும் இதோ"},
    {"te", "Telugu", "నమస్కారం, ఉపయోగించబడే కొన్ని పేర్లు మరియు పదాలు ఇక్కడ ఉన్నాయి"},
    {"tg", "Tajik", "Салом, инҷо баъзе номҳо ва калимаҳое ҳастанд, ки метавонанд истифода шаванд"},
    {"th", "Thai", "สวัสดี นี่คือชื่อและคำบางคำที่อาจถูกใช้"},
    {"tk", "Turkmen", "Salam, ine ulanylyp bilinjek käbir atlar we sözler"},
    {"tl", "Tagalog", "Kumusta, narito ang ilang pangalan at salita na maaaring gamitin"},
    {"tr", "Turkish", "Merhaba, işte kullanılabilecek bazı isimler ve kelimeler"},
    {"tt", "Tatar", "Сәлам, монда кулланылырга мөмкин булган кайбер исемнәр һәм сүзләр бар"},
    {"uk", "Ukrainian", "Привіт, ось кілька імен і слів, які можуть використовуватися"},
    {"umb", "Umbundu", "Kalunga, eyi amena amavo kuenda olondaka vi pondola okuundiwa"},
    {"ur", "Urdu", "سلام، یہاں کچھ نام اور الفاظ ہیں جو استعمال ہو سکتے ہیں"},
    {"uz", "Uzbek", "Salom, mana ishlatilishi mumkin bo'lgan ba'zi ismlar va so'zlar"},
    {"vi", "Vietnamese", "Xin chào, đây là một số tên và từ có thể được sử dụng"},
    {"wo", "Wolof", "Salaam aleekum, fii am na ay tur ak ay baat yu ñu mën a jëfandikoo"},
    {"xh", "Xhosa", "Molo, nanka amanye amagama namagama anokusetyenziswa"},
    {"yi", "Yiddish", "שלום, דאָ זענען עטלעכע נעמען און ווערטער וואָס קענען ווערן גענוצט"},
    {"yo", "Yoruba", "Pẹlẹ o, eyi ni diẹ ninu awọn orukọ ati ọrọ ti o le ṣee lo"},
    {"yue", "Cantonese", "你好，這裡有啲名同詞語可能會用到"},
    {"zh", "Chinese", "你好，这里有一些可能用到的名字和词语"},
    {"zh-HK", "Chinese (Cantonese)", "你好，這裡有啲名同詞語可能會用到"},
    {"zh-TW", "Chinese (Traditional)", "您好，這裡有一些可能用到的名字和詞語"},
    {"zu", "Zulu", "Sawubona, nanka amanye amagama namagama angase asetshenziswe"},
};

// Ids separated by spaces, in the order the list is returned. That order mostly follows the
// English names and not the codes, so "sq" (Albanian) comes right after "af" (Afrikaans). The
// compiler joins the adjacent literals without a separator, so each line but the last must end in
// a space; without it "gl" and "ka" would merge into "glka", which has no entry.
const char *const whisperIds =
    "auto af sq am ar hy as az ba eu be bn bs br bg ca zh yue hr cs da nl en en-GB et fo fi fr gl "
    "ka de el gu ht ha haw he hi hu is id it ja jw kn kk km ko lo la lv ln lt lb mk mg ms ml mt mi "
    "mr mn my ne no nn oc ps fa pl pt pa ro ru sa sr sn sd si sk sl so es su sw sv tl tg ta tt te "
    "th bo tr tk uk ur uz vi cy yi yo";
// The only list with "zh-TW" and "zh-HK". Regional variants stand next to their base language, as
// "en" is followed by "en-US", "en-AU" and others.
const char *const nova2Ids =
    "auto multi bg ca zh zh-TW zh-HK cs da nl en en-US en-AU en-GB en-IN en-NZ et fi nl-BE fr "
    "fr-CA de de-CH el hi hu id it ja ko lv lt ms no pl pt pt-BR pt-PT ro ru sk es es-419 sv th "
    "tr uk vi";
// Compared with nova2Ids this list lacks the three Chinese codes and "th", and adds others such as
// "be", "hr", "kn" and "ta". The two are kept apart, so a change to one does not reach the other.
const char *const nova3Ids =
    "auto multi be bn bs bg ca hr cs da nl en en-US en-AU en-GB en-IN en-NZ et fi nl-BE fr fr-CA "
    "de de-CH el hi hu id it ja kn ko lv lt mk ms mr no pl pt pt-BR pt-PT ro ru sr sk sl es "
    "es-419 sv tl ta te tr uk vi";
// Holds base languages only, after "auto": no regional variant and no "multi".
const char *const parakeetV3Ids = "auto bg hr cs da nl en et fi fr de el hu it lv lt mt pl pt ro ru sk sl es sv uk";
// "en-GB" is the only regional variant here. It has its own lead-in, which asks for British
// spellings.
const char *const cohereIds = "auto ar zh nl en en-GB fr de el it ja ko pl pt es vi";
// Uses "fil" where the Whisper list uses "tl"; both have entries of their own with the same
// lead-in. Codes such as "ast", "ceb" and "kea" appear in no other list.
const char *const scribeIds =
    "auto af am ar hy as ast az be bn bs bg my yue ca ceb ny hr cs da nl en en-GB et fil fi fr ff "
    "gl lg ka de el gu ha he hi hu is ig id ga it ja jw kea kn kk km ko ku ky lo lv ln lt luo lb mk "
    "ms ml mt zh mi mr mn ne nso no oc or ps fa pl pt pa ro ru sr sn sd sk sl so es sw sv ta tg te "
    "th tr uk umb ur uz vi cy wo xh zu";

// The dictionary in its run-time form. The hash serves lookups by code, while the separate list
// keeps the row order that a QHash does not preserve. The model lists hold full Language values,
// so handing one out needs no further lookup.
struct Tables
{
    QHash<QString, Language> byId;
    QList<Language> all;
    QList<Language> whisper, nova2, nova3, parakeetV3, cohere, scribe, english, japanese;

    // Resolves a string of ids into languages, keeping their order. It reads byId, so it gives
    // useful results only once the hash is filled. An id without an entry is not skipped: value()
    // returns a default Language, which would show up as a row with an empty id and name.
    QList<Language> list(const char *ids) const
    {
        QList<Language> out;
        // Latin-1 is enough because the ids are plain ASCII. Skipping empty parts means a doubled
        // or trailing space does no harm.
        for (const QString &id : QString::fromLatin1(ids).split(u' ', Qt::SkipEmptyParts))
            out.append(byId.value(id));
        return out;
    }

    Tables()
    {
        for (const Entry &e : entries) {
            // The lead-ins contain many scripts, so the bytes must be decoded as UTF-8; reading
            // them as Latin-1 would garble all but the ASCII ones.
            Language language{QString::fromUtf8(e.id), QString::fromUtf8(e.name), QString::fromUtf8(e.leadIn)};
            byId.insert(language.id, language);
            all.append(language);
        }
        // The lists have to wait until the loop above has finished, since list() takes each
        // language from byId.
        whisper = list(whisperIds);
        nova2 = list(nova2Ids);
        nova3 = list(nova3Ids);
        parakeetV3 = list(parakeetV3Ids);
        cohere = list(cohereIds);
        scribe = list(scribeIds);
        // A single id goes through the same path and gives a list with one language.
        english = list("en");
        japanese = list("ja");
    }
};

// The object is created on the first call, and C++ guarantees that this happens once even when
// several threads call together. Being local to the function, it is also ready for callers that
// run during static initialisation.
const Tables &tables()
{
    static const Tables instance;
    return instance;
}

} // namespace

// Looks for the exact code and does not fall back from a region to its language: "pt-BR" has its
// own entry, but "pt-AO" yields English and not Portuguese. Callers always get a filled entry, so
// an unknown code can be noticed only by comparing the returned id with the one asked for.
Language Language::lookup(const QString &code)
{
    // "en-UK" has no row in the table, so it is changed to "en-GB" before the search; the returned
    // id is then "en-GB" as well.
    const QString key = code == QLatin1String("en-UK") ? QStringLiteral("en-GB") : code;
    const auto &byId = tables().byId;
    const auto it = byId.constFind(key);
    // A failed search needs this explicit second lookup, as value() with the unknown code would
    // return blank strings.
    return it != byId.constEnd() ? *it : byId.value(QStringLiteral("en"));
}

QList<Language> Language::all()
{
    // Returns a copy, which is cheap because QList shares its data until one side is modified. A
    // caller may sort or filter its copy without touching the table.
    return tables().all;
}

namespace languages {
// This and the functions that follow share one signature, which lets supportedLanguages keep them
// as function pointers.
QList<Language> whisper()
{
    return tables().whisper;
}
QList<Language> nova2()
{
    return tables().nova2;
}
QList<Language> nova3()
{
    return tables().nova3;
}
QList<Language> parakeetV3()
{
    return tables().parakeetV3;
}
QList<Language> cohere()
{
    return tables().cohere;
}
QList<Language> scribe()
{
    return tables().scribe;
}
// Contains just "en", with neither "auto" nor a regional variant, so a picker that shows this list
// has one choice.
QList<Language> englishOnly()
{
    return tables().english;
}
// Contains just "ja", again without "auto".
QList<Language> japaneseOnly()
{
    return tables().japanese;
}
} // namespace languages

// Finds the list for a voice model by walking a short table of pairs and calling the function
// stored with the matching id. The result is never empty, because an unknown or empty id gets the
// Whisper list.
QList<Language> supportedLanguages(const QString &voiceModelID)
{
    // Holds functions and not finished lists, so only the chosen list is copied. A model with a
    // restricted set of languages needs a row here; without one it is offered the whole Whisper
    // list.
    static const QList<std::pair<QString, QList<Language> (*)()>> lists = {
        {QStringLiteral("sv-deepgram-nova-2"), &languages::nova2},
        {QStringLiteral("sv-deepgram-nova-2-medical"), &languages::englishOnly},
        {QStringLiteral("sv-deepgram-nova-3"), &languages::nova3},
        {QStringLiteral("nvidia_parakeet-v2_476MB"), &languages::englishOnly},
        {QStringLiteral("nvidia_parakeet-ja_483MB"), &languages::japaneseOnly},
        {QStringLiteral("nvidia_parakeet-v3_494MB"), &languages::parakeetV3},
        {QStringLiteral("cohere-transcribe-coreml"), &languages::cohere},
        {QStringLiteral("sv-elevenlabs-scribe"), &languages::scribe},
    };
    // Ids are compared in full, so "sv-deepgram-nova-2-medical" gets English only, although it
    // begins with the id of the model that has the Nova 2 list. The order of the rows therefore
    // does not matter.
    for (const auto &[id, list] : lists)
        if (id == voiceModelID)
            return list();
    return languages::whisper();
}

} // namespace sonavra
