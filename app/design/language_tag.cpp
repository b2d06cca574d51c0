/*
 * Keeps the fixed table of known languages and turns stored text into its entries. The table is
 * built once into a list sorted by name; lookup, the recent list and decoding all go through that
 * list, so a tag missing from it is unknown everywhere. Recent languages are stored as plain tags
 * and looked up again on each reading, so names and locale identifiers come from the table and not
 * from the user default. Encoding picks one of two identifiers by the coder's user information,
 * and decoding accepts only the OpenType tag.
 */
#include "app/design/language_tag.hpp"

#include <algorithm>
#include <string_view>

#include "app/coding/coding.hpp"
#include "app/foundation/console.hpp"
#include "app/values/coding_user_info.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {

namespace {

// Reading and writing share this key; under another key the lists already stored would no longer
// be found.
const std::string recentTagsKey = "recentLanguageTags";
// Applied both when the list is read and when it is written, so a longer stored list is still cut
// to size.
constexpr size_t recentTagsLimit = 5;

// A table row of views onto string literals, which lets the whole table be a compile-time
// constant; builtTags copies the texts into the owning strings of LanguageTag.
struct Entry {
    std::string_view otTag, otName, appleLocaleID;
};

// The known languages as listed; the list is sorted and cleared of repeated tags once, on first use.
constexpr Entry entries[] = {
        {"AFK", "Afrikaans", "af"},
        {"AKA", "Akan", "ak"},
        {"AMH", "Amharic", "am"},
        {"ARA", "Arabic", "ar"},
        {"HYE", "Armenian", "hy"},
        {"ASM", "Assamese", "as"},
        {"AST", "Asturian", "ast"},
        {"AZE", "Azerbaijani", "az"},
        {"BSH", "Bashkir", "ba"},
        {"EUQ", "Basque", "eu"},
        {"BEL", "Belarussian", "be"},
        {"BEM", "Bemba", "bem"},
        {"BEN", "Bengali", "bn"},
        {"BIL", "Blin (Bilen)", "byn"},
        {"BRX", "Bodo", "brx"},
        {"BOS", "Bosnian", "bs"},
        {"BRE", "Breton", "br"},
        {"BGR", "Bulgarian", "bg"},
        {"BRM", "Burmese (Myanmar)", "my"},
        {"CAT", "Catalan", "ca"},
        {"CEB", "Cebuano", "ceb"},
        {"CHE", "Chechen", "ce"},
        {"CHR", "Cherokee", "chr"},
        {"CHI", "Chichewa (Chewa, Nyanja)", "ny"},
        {"CGG", "Chiga", "cgg"},
        {"ZHH", "Chinese, Hong Kong", "zh_Hant_HK"},
        {"ZHS", "Chinese, Simplified", "zh_Hans"},
        {"ZHT", "Chinese, Traditional", "zh_Hant"},
        {"CHU", "Chuvash", "cv"},
        {"COS", "Corsican", "co"},
        {"HRV", "Croatian", "hr"},
        {"CSY", "Czech", "cs"},
        {"DAN", "Danish", "da"},
        {"NLD", "Dutch", "nl"},
        {"DZN", "Dzongkha", "dz"},
        {"ENG", "English", "en"},
        {"ERZ", "Erzya", "myv"},
        {"NTO", "Esperanto", "eo"},
        {"ETI", "Estonian", "et"},
        {"EWE", "Ewe", "ee"},
        {"FOS", "Faroese", "fo"},
        {"PIL", "Filipino", "Fil"},
        {"FIN", "Finnish", "fi"},
        {"FRA", "French", "fr"},
        {"FRI", "Frisian", "fy"},
        {"FRL", "Friulian", "fur"},
        {"FUL", "Fulah", "ff"},
        {"GAD", "Ga", "gaa"},
        {"GAL", "Galician", "gl"},
        {"LUG", "Ganda", "lg"},
        {"GEZ", "Geez", "gez"},
        {"KAT", "Georgian", "Ka"},
        {"DEU", "German", "De"},
        {"ELL", "Greek", "El"},
        {"GRN", "Greenlandic (Kalaallisut)", "kl"},
        {"GUA", "Guarani", "Gn"},
        {"GUJ", "Gujarati", "Gu"},
        {"GUZ", "Gusii", "guz"},
        {"HAU", "Hausa", "ha"},
        {"HAW", "Hawaiian", "haw"},
        {"IWR", "Hebrew", "he"},
        {"HIN", "Hindi", "hi"},
        {"HUN", "Hungarian", "Hu"},
        {"ISL", "Icelandic", "is"},
        {"IDO", "Ido", "io"},
        {"IBO", "Igbo", "Ig"},
        {"ISM", "Inari Sami", "smn"},
        {"IND", "Indonesian", "id"},
        {"INA", "Interlingua", "ia"},
        {"INU", "Inuktitut", "iu"},
        {"IRI", "Irish", "ga"},
        {"ITA", "Italian", "it"},
        {"JAN", "Japanese", "ja"},
        {"JAV", "Javanese", "jv"},
        {"KEA", "Kabuverdianu (Crioulo)", "kea"},
        {"KAB0", "Kabyle", "kab"},
        {"KAL", "Kalenjin", "kln"},
        {"KMB", "Kamba", "kam"},
        {"KAN", "Kannada", "Kn"},
        {"KSH", "Kashmiri", "ks"},
        {"KAZ", "Kazakh", "kk"},
        {"KHM", "Khmer", "Km"},
        {"KIK", "Kikuyu (Gikuyu)", "Ki"},
        {"RUA", "Kinyarwanda", "rw"},
        {"KIR", "Kirghiz (Kyrgyz)", "ky"},
        {"KOK", "Konkani", "Kok"},
        {"KOR", "Korean", "ko"},
        {"KPL", "Kpelle", "kpe"},
        {"GKP", "Kpelle (Guinea)", "kpe_GN"},
        {"XPE", "Kpelle (Liberia)", "kpe_LR"},
        {"KUR", "Kurdish", "ku"},
        {"LAO", "Lao", "lo"},
        {"LVI", "Latvian", "lv"},
        {"LIN", "Lingala", "Ln"},
        {"LTH", "Lithuanian", "lt"},
        {"JBO", "Lojban", "jbo"},
        {"NDS", "Low Saxon", "nds"},
        {"LSB", "Lower Sorbian", "dsb"},
        {"LUB", "Luba-Katanga", "Lu"},
        {"LUO", "Luo", "Luo"},
        {"LTZ", "Luxembourgish", "Lb"},
        {"LUH", "Luyia", "luy"},
        {"MKD", "Macedonian", "mk"},
        {"MTH", "Maithili", "mai"},
        {"KDE", "Makonde", "Kde"},
        {"MLG", "Malagasy", "mg"},
        {"MLY", "Malay", "ms"},
        {"MAL", "Malayalam", "ml"},
        {"MTS", "Maltese", "Mt"},
        {"MNI", "Manipuri", "mni"},
        {"MNX", "Manx", "gv"},
        {"MRI", "Maori", "mi"},
        {"MAR", "Marathi", "mr"},
        {"MZN", "Mazanderani", "mzn"},
        {"MER", "Meru", "mer"},
        {"MOH", "Mohawk", "moh"},
        {"MNG", "Mongolian", "mn"},
        {"MFE", "Morisyen", "mfe"},
        {"NAV", "Navajo", "nv"},
        {"NEP", "Nepali", "ne"},
        {"NSM", "Northern Sami", "se"},
        {"NOR", "Norwegian", "No"},
        {"NYN", "Norwegian Nynorsk", "Nn"},
        {"NKL", "Nyankole", "nyn"},
        {"NKO", "N’Ko", "nqo"},
        {"OCI", "Occitan", "oc"},
        {"ORI", "Odia (formerly Oriya)", "or"},
        {"ORO", "Oromo", "om"},
        {"OSS", "Ossetian (Ossetic)", "os"},
        {"PAS", "Pashto", "ps"},
        {"FAR", "Persian (Farsi)", "fa"},
        {"PLK", "Polish", "pl"},
        {"PTG", "Portuguese", "pt"},
        {"PAN", "Punjabi", "pa"},
        {"QUZ", "Quechua", "qu"},
        {"QUH", "Quechua, Bolivia", "qu_BO"},
        {"QVI", "Quechua, Ecuador", "qu_EC"},
        {"QWH", "Quechua, Peru", "qu_PE"},
        {"ROM", "Romanian", "ro"},
        {"RMS", "Romansh", "Rm"},
        {"RUN", "Rundi", "rn"},
        {"RUS", "Russian", "ru"},
        {"YAK", "Sakha", "sah"},
        {"SGO", "Sango", "sg"},
        {"SAN", "Sanskrit", "sa"},
        {"SAT", "Santali", "sat"},
        {"SRD", "Sardinian", "sc"},
        {"GAE", "Scottish Gaelic (Gaelic)", "gd"},
        {"SNA", "Sena", "seh"},
        {"SRB", "Serbian", "sr"},
        {"SNA0", "Shona", "sn"},
        {"YIM", "Sichuan Yi (Nuosu)", "ii"},
        {"SCN", "Sicilian", "scn"},
        {"SND", "Sindhi", "Sd"},
        {"SNH", "Sinhala (Sinhalese)", "si"},
        {"SKY", "Slovak", "Sk"},
        {"SLV", "Slovenian", "Sl"},
        {"XOG", "Soga", "xog"},
        {"SML", "Somali", "So"},
        {"SOT", "Sotho, Southern", "st"},
        {"ESP", "Spanish", "es"},
        {"ZGH", "Standard Moroccan Tamazight", "zgh"},
        {"SUN", "Sundanese", "su"},
        {"SWK", "Swahili", "sw"},
        {"SWZ", "Swati", "ss"},
        {"SVE", "Swedish", "sv"},
        {"SHI", "Tachelhit", "shi"},
        {"TAJ", "Tajiki", "Tg"},
        {"TAM", "Tamil", "ta"},
        {"TAT", "Tatar", "tt"},
        {"TEL", "Telugu", "te"},
        {"THA", "Thai", "Th"},
        {"TIB", "Tibetan", "bo"},
        {"TGR", "Tigre", "Tig"},
        {"TGY", "Tigrinya", "ti"},
        {"TGN", "Tongan", "to"},
        {"TSG", "Tsonga", "ts"},
        {"TNA", "Tswana", "tn"},
        {"TRK", "Turkish", "tr"},
        {"TKM", "Turkmen", "Tk"},
        {"UKR", "Ukrainian", "uk"},
        {"USB", "Upper Sorbian", "Hsb"},
        {"URD", "Urdu", "ur"},
        {"UYG", "Uyghur", "ug"},
        {"UZB", "Uzbek", "uz"},
        {"VEN", "Venda", "ve"},
        {"VIT", "Vietnamese", "vi"},
        {"WLN", "Walloon", "wa"},
        {"WEL", "Welsh", "cy"},
        {"WLF", "Wolof", "wo"},
        {"XHS", "Xhosa", "Xh"},
        {"JII", "Yiddish", "yi_001"},
        {"YBA", "Yoruba", "yo"},
        {"DJR", "Zarma", "dje"},
        {"ZUL", "Zulu", "zu"}};

// Copies the table in listed order, leaving out repeats, and sorts only afterwards, so which of
// two rows with the same tag survives depends on the listing and not on the names. Runs through
// allTags, which keeps the result.
std::vector<LanguageTag> builtTags() {
    std::vector<LanguageTag> tags;
    for (const auto& entry : entries) {
        // The first row of a tag wins. The scan over the tags kept so far is quadratic, which is
        // bearable for a few hundred rows built once.
        if (std::any_of(tags.begin(), tags.end(), [&](const LanguageTag& t) { return t.otTag == entry.otTag; })) {
            continue;
        }
        std::optional<std::string> alternate;
        // The one language with a second name; for the others alternateName stays absent.
        if (entry.otTag == "BEN") alternate = "Bangla";
        tags.push_back(LanguageTag{std::string(entry.otTag), std::string(entry.otName), std::string(entry.appleLocaleID),
                                   alternate});
    }
    // UTF-8 byte order is code point order.
    std::stable_sort(tags.begin(), tags.end(), [](const LanguageTag& a, const LanguageTag& b) { return a.otName < b.otName; });
    return tags;
}

// Reduces entries to their tags in the same order: the form that is stored, and the one in which
// addToRecentTags compares two lists.
std::vector<std::string> otTags(const std::vector<LanguageTag>& tags) {
    std::vector<std::string> result;
    for (const auto& tag : tags) result.push_back(tag.otTag);
    return result;
}

}  // namespace

// The name is kept beside the message, so a handler can get the rejected text through name()
// without taking the message apart.
LanguageTagError::LanguageTagError(const std::string& name)
    : Error("LanguageTag.LanguageTagError", static_cast<int>(Code::unrecognizedTag),
            "Unrecognized or unsupported locl tag: " + name),
      name_(name) {}

// The static is filled by the first call, which C++ makes safe across threads. The reference stays
// valid until the program ends, and the order never changes after that.
const std::vector<LanguageTag>& LanguageTag::allTags() {
    static const std::vector<LanguageTag> tags = builtTags();
    return tags;
}

// Walks the sorted list from the front, as it is ordered by name and not by tag, and returns a
// copy that the caller may keep or change.
std::optional<LanguageTag> LanguageTag::tag(const std::string& otTag) {
    for (const auto& tag : allTags()) {
        if (tag.otTag == otTag) return tag;
    }
    return std::nullopt;
}

// Rebuilds the list from the user default at every call: first the shape is checked, then the tags
// are looked up, and last the result is cut to the limit. A missing value or one that is no array
// gives an empty list.
std::vector<LanguageTag> LanguageTag::recentTags() {
    std::vector<LanguageTag> recent;
    auto stored = UserDefaults::standard().json(recentTagsKey);
    if (!stored || !stored->is_array()) return recent;
    // A single element that is no text discards the whole list, unlike an unknown tag, which costs
    // only its own place. Checking this before the second loop also means that get<std::string>
    // there meets nothing but texts.
    for (const auto& element : *stored) {
        if (!element.is_string()) return {};
    }
    for (const auto& element : *stored) {
        auto tag = LanguageTag::tag(element.get<std::string>());
        // Equality compares otTag alone, so a repeat is found by its tag and the earlier, more
        // recent place is kept: ENG, FRA, ENG gives ENG, FRA.
        if (tag && std::find(recent.begin(), recent.end(), *tag) == recent.end()) recent.push_back(*tag);
    }
    // Cut after the filtering, so skipped entries use up no places: seven stored tags of which two
    // are unknown still give five.
    if (recent.size() > recentTagsLimit) recent.resize(recentTagsLimit);
    return recent;
}

// Builds the new list from this tag followed by the current ones without it, so a tag chosen again
// moves to the front instead of appearing twice. With ENG, FRA, DEU, ITA, ESP stored, adding DEU
// gives DEU, ENG, FRA, ITA, ESP, while adding JAN gives JAN, ENG, FRA, DEU, ITA and drops ESP.
void LanguageTag::addToRecentTags() const {
    const auto current = recentTags();
    std::vector<LanguageTag> updated{*this};
    for (const auto& tag : current) {
        if (tag.otTag != otTag) updated.push_back(tag);
    }
    if (updated.size() > recentTagsLimit) updated.resize(recentTagsLimit);
    // Equal when this tag was already first. The comparison is with the filtered list, so entries
    // that recentTags skips stay in the user default until the order really changes.
    if (otTags(updated) == otTags(current)) return;
    UserDefaults::standard().set(recentTagsKey, nlohmann::json(otTags(updated)));
}

// Writes a bare text in both cases. The locale form goes one way: for English it is "en", which
// decode does not find, since it looks up "ENG".
void LanguageTag::encode(Encoder& encoder) const {
    encoder.encodeValue(coding_user_info::encodeForProofGen(encoder.userInfo()) ? appleLocaleID : otTag);
}

LanguageTag LanguageTag::decode(const Decoder& decoder) {
    // A value that is no text fails here in the decoder, before any lookup and without the printed
    // line.
    const auto text = decoder.decode<std::string>();
    if (auto tag = LanguageTag::tag(text)) return *tag;
    // Built before it is thrown so that the printed line and the exception carry the same message.
    LanguageTagError error(text);
    console::printLine(error.what());
    throw error;
}

}  // namespace kn
