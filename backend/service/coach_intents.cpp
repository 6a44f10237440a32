/*
 * Sorts a repair question into one of eight intents, picks the language to answer in, and tells
 * whether the question leans on the turn before. All three results draw on one table of terms in
 * eight languages, built on first use and shared unchanged afterwards. For intents, the matched
 * terms become a set of concepts, and a fixed ladder of tests turns that set into a single result,
 * so the order of the tests decides when a question touches several subjects. For language, the
 * term matches count as votes, joined by votes from the safety gate's vocabulary.
 */
#include "service/coach_intents.h"

#include "service/question_words.h"
#include "service/safety_gate.h"

namespace torv::backend {

namespace {

// What a term can mean, kept apart from QuestionIntent because the two do not map one to one:
// ToolAsk and ToolNoun both can lead to Tool, Heat and Adhesive share one intent, and FollowUp has
// none. Battery is absent because mentionsBattery decides it. The value serves both as the number
// in a TermRow and as the position in a ConceptSet.
enum class Concept : int {
    ToolAsk,  // "which tool", "what do I need"
    ToolNoun, // screwdriver, bit, Torx
    Stuck,
    Heat,
    Adhesive,
    Screws,
    Connector,
    Reassembly,
    FollowUp,
};

// Lets the table name a Concept where TermRow holds a plain number. The terms are string views, so
// they must point at text that outlives the matcher; the string literals in buildRows do.
TermRow row(Concept meaning, Language language, std::vector<std::string_view> terms)
{
    return {static_cast<int>(meaning), language, std::move(terms)};
}

// Lists nine concepts for each of eight languages, 72 rows in all. Terms are lower case, without
// accents, and with a space for an apostrophe: "won't" stands as "won t" and the German "löst" as
// "lost". Keep new terms in that form. The marks ~ and * are stored as part of the term for
// TermMatcher to read.
std::vector<TermRow> buildRows()
{
    using C = Concept;
    using L = Language;
    // A term may stand under several languages, as "cable" does in English, Spanish and French,
    // and a longer term may contain one of another concept, as "which screwdriver" does. Neither
    // is resolved here: the ladder in classifyQuestion ranks the concepts.
    return {
        // English
        row(C::ToolAsk, L::English,
            {"which tool", "what tool", "which tools", "what tools", "what do i need",
             "what should i use", "which screwdriver", "what screwdriver", "which bit", "what bit",
             "what size", "which size", "which driver", "what driver", "do i need",
             "tool do i need"}),
        row(C::ToolNoun, L::English,
            {"tool", "tools", "~screwdriver", "bit", "bits", "driver", "torx", "pentalobe",
             "phillips", "tri point", "tripoint", "y000", "y00", "pozidriv", "hex"}),
        row(C::Stuck, L::English,
            {"stuck",         "won t",     "wont",     "will not",      "seized",
             "stripped",      "can t",     "cant",     "cannot",        "budge",
             "budging",       "too tight", "resist*",  "not coming",    "doesn t move",
             "does not move", "jammed",    "spinning", "keeps turning", "just spins"}),
        row(C::Heat, L::English,
            {"heat", "heating", "heat gun", "hair dryer", "~hairdryer", "iopener", "i opener",
             "warm", "warm up", "hot", "how hot", "~temperature", "degrees", "hot air"}),
        row(C::Adhesive, L::English,
            {"~adhesive", "glue", "glued", "sticky", "tape", "seal", "pull tab", "pull tabs",
             "stretch release"}),
        row(C::Screws, L::English, {"screw", "screws", "bolt", "bolts", "standoff"}),
        row(C::Connector, L::English,
            {"~connector", "~connectors", "cable", "cables", "ribbon", "flex", "zif", "latch",
             "plug", "unplug"}),
        row(C::Reassembly, L::English,
            {"~reassembl*", "put it back", "put back", "back together", "close it", "close up",
             "reinstall", "refit"}),
        row(C::FollowUp, L::English,
            {"it", "that", "this", "and then", "then what", "what next", "and now", "after that",
             "next", "then"}),
        // German
        row(C::ToolAsk, L::German,
            {"welches werkzeug", "welcher schraubendreher", "welchen schraubendreher",
             "welcher schraubenzieher", "welchen schraubenzieher", "brauch ich", "welches bit",
             "welche bits", "was brauche ich", "brauche ich", "welche grosse", "womit"}),
        row(C::ToolNoun, L::German,
            {"werkzeug", "~schraubendreher", "~schraubenzieher", "bit", "bits"}),
        row(C::Stuck, L::German,
            {"steckt fest", "klemmt", "fest", "festgefressen", "geht nicht", "lost sich nicht",
             "bewegt sich nicht", "rund", "rundgedreht", "kriege nicht", "bekomme nicht",
             "dreht durch", "sitzt fest"}),
        row(C::Heat, L::German,
            {"hitze", "warme", "~erwarmen", "erhitzen", "aufwarmen", "anwarmen", "fohn",
             "heissluft*", "wie heiss", "warm", "heiss", "~temperatur", "grad"}),
        row(C::Adhesive, L::German,
            {"kleber", "klebstoff", "geklebt", "verklebt", "klebestreifen", "lasche", "laschen"}),
        row(C::Screws, L::German, {"schraube", "schrauben", "schraubchen"}),
        row(C::Connector, L::German,
            {"stecker", "kabel", "flachbandkabel", "flexkabel", "verbinder", "buchse", "anschluss",
             "verriegelung"}),
        row(C::Reassembly, L::German,
            {"zusammenbauen", "zusammensetzen", "wieder einbauen", "schliessen", "zumachen",
             "einbauen"}),
        row(C::FollowUp, L::German, {"und dann", "danach", "was dann", "und jetzt", "dann"}),
        // Spanish
        row(C::ToolAsk, L::Spanish,
            {"que herramienta", "cual herramienta", "que destornillador", "cual destornillador",
             "que punta", "que necesito", "necesito", "con que"}),
        row(C::ToolNoun, L::Spanish,
            {"herramienta", "herramientas", "~destornillador", "punta", "puntas"}),
        row(C::Stuck, L::Spanish,
            {"atascado", "atascada", "atasca", "trabado", "trabada", "no sale", "no se mueve",
             "no puedo", "duro", "barrido", "pasado", "no gira", "gira en vacio"}),
        row(C::Heat, L::Spanish,
            {"calor", "calentar", "caliente", "~secador", "pistola de calor", "aire caliente",
             "~temperatura", "grados"}),
        row(C::Adhesive, L::Spanish,
            {"adhesivo", "pegamento", "pegado", "pegada", "cinta", "lengueta", "lenguetas"}),
        row(C::Screws, L::Spanish, {"tornillo", "tornillos"}),
        row(C::Connector, L::Spanish,
            {"conector", "conectores", "cable", "cables", "flex", "faja", "pestana"}),
        row(C::Reassembly, L::Spanish,
            {"volver a montar", "montar", "armar", "rearmar", "cerrar", "reensamblar"}),
        row(C::FollowUp, L::Spanish,
            {"y luego", "y despues", "y ahora", "despues", "eso", "luego"}),
        // French
        row(C::ToolAsk, L::French,
            {"quel outil", "quels outils", "quel tournevis", "quel embout", "de quoi ai je besoin",
             "ai je besoin", "avec quoi", "quelle taille"}),
        row(C::ToolNoun, L::French, {"outil", "outils", "tournevis", "embout", "embouts"}),
        row(C::Stuck, L::French,
            {"coince", "coincee", "bloque", "bloquee", "ne bouge pas", "n arrive pas", "impossible",
             "foire", "foiree", "serre", "resiste", "tourne dans le vide"}),
        row(C::Heat, L::French,
            {"chaleur", "chauffer", "rechauffer", "chaud", "seche cheveux", "decapeur", "air chaud",
             "~temperature", "degres"}),
        row(C::Adhesive, L::French, {"adhesif", "colle", "collee", "languette", "languettes"}),
        row(C::Screws, L::French, {"vis"}),
        row(C::Connector, L::French,
            {"connecteur", "connecteurs", "nappe", "nappes", "cable", "loquet"}),
        row(C::Reassembly, L::French, {"remont*", "refermer", "~reassembler"}),
        row(C::FollowUp, L::French,
            {"et apres", "et ensuite", "ensuite", "et maintenant", "ca", "apres"}),
        // Italian
        row(C::ToolAsk, L::Italian,
            {"quale attrezzo", "che attrezzo", "quale strumento", "che cacciavite",
             "quale cacciavite", "che punta", "cosa mi serve", "mi serve", "con cosa"}),
        row(C::ToolNoun, L::Italian,
            {"attrezzo", "attrezzi", "strumento", "~cacciavite", "punta", "inserto"}),
        row(C::Stuck, L::Italian,
            {"bloccato", "bloccata", "incastrato", "incastrata", "non si muove", "non esce",
             "non riesco", "spanato", "spanata", "duro", "gira a vuoto"}),
        row(C::Heat, L::Italian,
            {"calore", "scaldare", "riscaldare", "caldo", "~asciugacapelli", "phon",
             "pistola termica", "aria calda", "~temperatura", "gradi"}),
        row(C::Adhesive, L::Italian,
            {"adesivo", "colla", "incollato", "incollata", "linguetta", "linguette"}),
        row(C::Screws, L::Italian, {"vite", "viti"}),
        row(C::Connector, L::Italian,
            {"connettore", "connettori", "cavo", "cavi", "flat", "flex", "levetta"}),
        row(C::Reassembly, L::Italian, {"rimont*", "richiudere", "richiudo", "~riassemblare"}),
        row(C::FollowUp, L::Italian, {"e poi", "dopo", "e adesso", "e ora", "poi", "questo"}),
        // Portuguese
        row(C::ToolAsk, L::Portuguese,
            {"qual ferramenta", "que ferramenta", "qual chave", "que chave", "qual ponta",
             "o que preciso", "preciso de", "com o que"}),
        row(C::ToolNoun, L::Portuguese,
            {"ferramenta", "ferramentas", "chave de fenda", "chave", "ponta", "pontas"}),
        row(C::Stuck, L::Portuguese,
            {"preso", "presa", "travado", "travada", "emperrado", "emperrada", "nao sai",
             "nao consigo", "espanado", "espanou", "duro", "gira em falso"}),
        row(C::Heat, L::Portuguese,
            {"calor", "aquecer", "esquentar", "quente", "~secador", "soprador", "ar quente",
             "~temperatura", "graus"}),
        row(C::Adhesive, L::Portuguese,
            {"adesivo", "cola", "colado", "colada", "fita", "aba", "abas"}),
        row(C::Screws, L::Portuguese, {"parafuso", "parafusos"}),
        row(C::Connector, L::Portuguese,
            {"conector", "conectores", "cabo", "cabos", "flat", "flex", "trava"}),
        row(C::Reassembly, L::Portuguese,
            {"montar de novo", "remontar", "fechar", "reassemblar", "montar"}),
        row(C::FollowUp, L::Portuguese, {"e depois", "depois", "e agora", "isso", "entao"}),
        // Dutch
        row(C::ToolAsk, L::Dutch,
            {"welk gereedschap", "welke schroevendraaier", "welk bitje", "welke bit",
             "wat heb ik nodig", "heb ik nodig", "waarmee"}),
        row(C::ToolNoun, L::Dutch, {"gereedschap", "~schroevendraaier", "bitje", "bitjes", "bit"}),
        row(C::Stuck, L::Dutch,
            {"vast", "zit vast", "klemt", "gaat niet", "lukt niet", "dol", "doldraaien",
             "dolgedraaid", "beweegt niet", "draait door"}),
        row(C::Heat, L::Dutch,
            {"warmte", "verwarmen", "opwarmen", "warm", "heet", "fohn", "~haardroger", "hete lucht",
             "~temperatuur", "graden"}),
        row(C::Adhesive, L::Dutch, {"lijm", "gelijmd", "plakt", "plakstrip", "lipje", "lipjes"}),
        row(C::Screws, L::Dutch, {"schroef", "schroeven", "schroefje", "schroefjes"}),
        row(C::Connector, L::Dutch,
            {"connector", "connectoren", "stekker", "kabel", "kabeltje", "lintkabel", "flexkabel",
             "klepje"}),
        row(C::Reassembly, L::Dutch,
            {"weer in elkaar", "in elkaar zetten", "terugplaatsen", "sluiten", "dichtmaken",
             "terugzetten"}),
        row(C::FollowUp, L::Dutch, {"en dan", "daarna", "en nu", "dan"}),
        // Polish
        row(C::ToolAsk, L::Polish,
            {"jakie narzedzie", "jakiego narzedzia", "jaki srubokret", "jakiego srubokreta",
             "jaka koncowka", "czego potrzebuje", "potrzebuje", "czym"}),
        row(C::ToolNoun, L::Polish,
            {"narzedzie", "narzedzia", "~srubokret", "~wkretak", "koncowka", "bit", "bity"}),
        row(C::Stuck, L::Polish,
            {"~zablokowany", "~zablokowana", "zaciety", "zacieta", "utknal", "utknela", "nie chce",
             "nie moge", "nie rusza", "zerwany", "zjechany", "zjechana", "ciasno",
             "kreci sie w miejscu"}),
        row(C::Heat, L::Polish,
            {"cieplo", "~podgrzac", "nagrzac", "goraco", "~suszarka", "~opalarka",
             "gorace powietrze", "~temperatura", "stopni"}),
        row(C::Adhesive, L::Polish,
            {"klej", "klejony", "przyklejony", "przyklejona", "tasma klejaca", "paski", "pasek"}),
        row(C::Screws, L::Polish, {"sruba", "sruby", "srubka", "srubki", "wkret", "wkrety"}),
        row(C::Connector, L::Polish, {"zlacze", "zlacza", "wtyczka", "kabel", "tasma", "tasmy"}),
        row(C::Reassembly, L::Polish,
            {"zlozyc", "skladac", "skrecic", "zamknac", "ponowny montaz", "z powrotem"}),
        row(C::FollowUp, L::Polish,
            {"a potem", "potem", "i co dalej", "co dalej", "a teraz", "nastepnie"}),
    };
}

const TermMatcher& matcher()
{
    // A function-local static is built once, on the first call, even when threads race to it.
    // Later questions reuse it instead of building the 72 rows again.
    static const TermMatcher instance(buildRows());
    return instance;
}

// Tool nouns get special treatment in readConcepts because names such as Torx, Phillips and
// Pozidriv stand only in the English row, yet a question in another language can use them
// unchanged.
ConceptSet internationalConcepts()
{
    ConceptSet set;
    set.set(static_cast<size_t>(Concept::ToolNoun));
    return set;
}

bool has(const ConceptSet& set, Concept meaning) { return set.test(static_cast<size_t>(meaning)); }

} // namespace

// The first test that holds wins, so this order is the priority between subjects. "Which
// screwdriver for a stuck screw?" has ToolAsk, Stuck and Screws, and returns Tool; "the screw is
// stuck" has no ToolAsk and returns Stuck. Moving a test changes the answers to questions with
// mixed subjects.
QuestionIntent classifyQuestion(std::string_view question)
{
    // isFollowUp makes the same call with the same arguments, so both functions see the same
    // concepts for a question.
    const auto t = readConcepts(matcher(), question, internationalConcepts()).concepts;
    // An explicit request for a tool outranks the rest, whatever part or trouble the question also
    // names.
    if (has(t, Concept::ToolAsk))
        return QuestionIntent::Tool;
    // Stuck goes before the part names, which would otherwise hide the trouble: "the cable won't
    // budge" also has Connector, but the user needs help with the resistance.
    if (has(t, Concept::Stuck))
        return QuestionIntent::Stuck;
    // Heat before the battery: "can I heat the battery adhesive?" gets the heat answer, which
    // keeps heat off the cell.
    if (has(t, Concept::Heat) || has(t, Concept::Adhesive))
        return QuestionIntent::HeatAdhesive;
    // Comes before the tests for reassembly and connectors, so a question about plugging the
    // battery cable back in is treated as a battery question.
    if (mentionsBattery(question))
        return QuestionIntent::Battery;
    if (has(t, Concept::Reassembly))
        return QuestionIntent::Reassembly;
    // Goes before the test for tool nouns, so "is the flex held by a bit of tape?" would not reach
    // Tool through "bit".
    if (has(t, Concept::Connector))
        return QuestionIntent::Connector;
    // A tool named in a question that asks nothing else is a question about that tool.
    if (has(t, Concept::ToolNoun) && !has(t, Concept::FollowUp))
        return QuestionIntent::Tool;
    // Reached when a screw is named without a stronger subject, or with a tool noun and a
    // follow-up word: "then the torx screw" skips Tool because of "then" and ends here.
    if (has(t, Concept::Screws))
        return QuestionIntent::Screws;
    // Also the result for an empty set of concepts when no battery is mentioned, and for a bare
    // follow-up such as "what next".
    return QuestionIntent::General;
}

// Gathers the evidence of both vocabularies before questionLanguage weighs it together with the
// question's text and the earlier turns.
Language coachLanguage(std::string_view question, const std::vector<ChatTurn>& history)
{
    // A copy, because the safety votes are added to it below. Only the exactTerms part of the
    // match is used. Shared words support several languages at once: "kabel" stands in the German,
    // Dutch and Polish rows, while "tornillo" stands only in the Spanish one.
    LanguageScores votes = matcher().match(question).exactTerms;
    const LanguageScores safety = safetyVocabulary(question);
    for (size_t l = 0; l < kLanguageCount; ++l)
        votes[l] += safety[l];
    // The votes can be zero for each language when the question has no known term; the question
    // and history are passed along so that a decision does not rest on the tables alone.
    return questionLanguage(question, history, votes);
}

// Errs towards yes: a short question that is complete in itself, such as "Which screwdriver?",
// counts as well.
bool isFollowUp(std::string_view question)
{
    const auto t = readConcepts(matcher(), question, internationalConcepts()).concepts;
    // The word limit catches follow-ups without a listed term: "And the back cover?" has four
    // words and counts, while "Why is the screen loose?" has five and no such term, so it does
    // not. An empty question has no words and counts too.
    return has(t, Concept::FollowUp) || plainWords(question).size() <= 4;
}

} // namespace torv::backend
