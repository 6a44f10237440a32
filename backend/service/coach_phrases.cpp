/*
 * Holds the coach's ready-made answers in eight languages and turns them into finished sentences.
 * A caller first picks one language's phrase set by enum value, then passes a phrase from it with
 * named values through the filler, which swaps each {name} marker for its text. Results can be
 * nested: a filled "On step {n} of {total}" reads as the {where} of a longer phrase. The phrase
 * table is the state shared here; it is built once, is const afterwards and is handed out by
 * reference, while filling works on a private copy.
 */
#include "service/coach_phrases.h"

#include "util/text.h"

#include <array>

namespace torv::backend {

namespace {

// Keeps the table behind a function instead of a namespace-level variable, so it is built on the
// first call and is ready even if that call comes from another file's static initializer. Since
// C++11 the language makes that first construction happen once, with other threads waiting for it,
// and later calls just return the same object. The anonymous namespace keeps it local to this
// source file, so outside code reaches the rows through coachPhrases().
const std::array<CoachPhrases, kLanguageCount>& phrases()
{
    // Rows are matched to languages by position: English is index 0, German 1, Spanish 2, French
    // 3, Italian 4, Portuguese 5, Dutch 6 and Polish 7. Strings inside a row are matched to the
    // CoachPhrases fields by position too, 24 per row, so a new phrase goes in at the same place
    // in each row. Neighbouring literals without a comma join into one string; a comma lost
    // between two phrases would merge them and shift the later ones up by one field. Too few rows
    // or strings still compile, as the rest is value-initialized; too many don't.
    static const std::array<CoachPhrases, kLanguageCount> table{{
        // English
        {
            "On step {n} of {total}",
            "Before you start",
            "and",
            "{where}, the guide lists: {tools}.",
            "The guide's tool list: {tools}.",
            "The guide lists no tool for this step.",
            "The guide lists no tools; a plastic opening tool and a precision screwdriver set "
            "cover most devices.",
            "Match the bit to the screw head exactly and press down firmly while turning, so "
            "the head doesn't strip.",
            "Stop and don't force it. Look for a screw or clip you may have missed — under "
            "labels, rubber feet or pads.",
            "If it's glued, warm it again for a minute and cut the adhesive with a pick instead "
            "of levering harder.",
            "Near the battery, never lever against the cell and don't heat it: pull the "
            "adhesive tabs slowly at a low angle, or let a few drops of isopropyl alcohol "
            "(90 %+) soften the glue.",
            "For a stripped screw, press a wide rubber band between the bit and the head, or "
            "use a screw extractor.",
            "Warm the seam evenly until it's hot to the touch but not painful (about 80 °C), "
            "one to two minutes at a time, and warm it again when the glue stiffens. Keep picks "
            "shallow and leave them in the seam so it can't reseal.",
            "Don't put heat on the battery itself. At most warm the outer panel gently — "
            "better, let a few drops of isopropyl alcohol (90 %+) soften the battery adhesive. "
            "If the cell is swollen, dented or damaged, use no heat at all: stop and tell me.",
            "Keep the screws in the pattern you removed them in, on a magnetic mat or taped to "
            "a sketch: a long screw in the wrong hole can pierce a board or the screen.",
            "Lift press-fit connectors straight up from their edge with a spudger, never by the "
            "cable. For ribbon cables, flip the small latch up first, then slide the cable out "
            "flat. To reconnect, align it and press until it clicks.",
            "Reassemble in reverse order: reconnect every cable before the battery, put each "
            "screw back in its own hole, and test the device before you seal or glue anything.",
            "Disconnect the battery before any other cable, prying at the connector's edge, "
            "never against the cell. Don't puncture, bend or heat the cell; if it is swollen, "
            "hot or smells sweet, stop and tell me.",
            "This guide warns: {warning}",
            "Read the warning before you start: {warning}",
            "I don't have a specific answer to that in this guide.",
            "{where}, the guide says: {text}",
            "The guide's goal: {goal}",
            "Tell me what you see — which part, and what it does — or ask about tools, screws, "
            "connectors, heat or reassembly.",
        },
        // German
        {
            "Bei Schritt {n} von {total}",
            "Vor dem Start",
            "und",
            "{where} nennt die Anleitung: {tools}.",
            "Die Werkzeugliste der Anleitung: {tools}.",
            "Für diesen Schritt nennt die Anleitung kein Werkzeug.",
            "Die Anleitung nennt keine Werkzeuge; ein Kunststoff-Öffnungswerkzeug und ein "
            "Feinmechaniker-Schraubendreherset reichen für die meisten Geräte.",
            "Wähl das Bit passend zum Schraubenkopf und drück beim Drehen fest an, damit der "
            "Kopf nicht rund wird.",
            "Hör auf und wende keine Gewalt an. Such nach einer übersehenen Schraube oder "
            "Klammer – unter Aufklebern, Gummifüßen oder Pads.",
            "Ist es verklebt, erwärm es noch einmal eine Minute und schneide den Kleber mit "
            "einem Plektrum durch, statt stärker zu hebeln.",
            "Am Akku nie gegen die Zelle hebeln und nicht erwärmen: Zieh die Klebestreifen "
            "langsam und flach heraus oder lass ein paar Tropfen Isopropanol (90 %+) den Kleber "
            "lösen.",
            "Bei einer rundgedrehten Schraube hilft ein breites Gummiband zwischen Bit und Kopf "
            "oder ein Schraubenausdreher.",
            "Erwärm die Naht gleichmäßig, bis sie sich heiß, aber nicht schmerzhaft anfühlt "
            "(etwa 80 °C), jeweils ein bis zwei Minuten, und wärm nach, sobald der Kleber zäh "
            "wird. Setz die Plektren flach an und lass sie in der Naht stecken, damit sie nicht "
            "wieder zuklebt.",
            "Bring keine Hitze an den Akku selbst. Erwärm höchstens sanft die äußere Abdeckung "
            "– besser: Lass ein paar Tropfen Isopropanol (90 %+) den Akkukleber lösen. Ist die "
            "Zelle aufgebläht, eingedellt oder beschädigt, gar keine Wärme: Hör auf und sag es "
            "mir.",
            "Leg die Schrauben in der Anordnung ab, in der du sie herausgedreht hast, auf einer "
            "Magnetmatte oder auf eine Skizze geklebt: Eine lange Schraube im falschen Loch kann "
            "eine Platine oder das Display durchbohren.",
            "Heb Steckverbinder mit einem Spudger gerade an ihrer Kante ab, nie am Kabel. Bei "
            "Flachbandkabeln zuerst die kleine Verriegelung hochklappen, dann das Kabel flach "
            "herausziehen. Beim Anschließen ausrichten und drücken, bis es einrastet.",
            "Bau in umgekehrter Reihenfolge zusammen: alle Kabel vor dem Akku anschließen, jede "
            "Schraube in ihr eigenes Loch, und teste das Gerät, bevor du etwas verschließt oder "
            "verklebst.",
            "Trenn den Akku vor allen anderen Kabeln und hebel an der Kante des Steckers, nie "
            "gegen die Zelle. Die Zelle nicht anstechen, biegen oder erwärmen; ist sie "
            "aufgebläht, heiß oder riecht sie süßlich, hör auf und sag es mir.",
            "Diese Anleitung warnt: {warning}",
            "Lies vor dem Start die Warnung: {warning}",
            "Darauf habe ich in dieser Anleitung keine genaue Antwort.",
            "{where} sagt die Anleitung: {text}",
            "Ziel der Anleitung: {goal}",
            "Beschreib mir, was du siehst – welches Teil und was es tut – oder frag nach "
            "Werkzeug, Schrauben, Steckern, Wärme oder dem Zusammenbau.",
        },
        // Spanish
        {
            "En el paso {n} de {total}",
            "Antes de empezar",
            "y",
            "{where}, la guía indica: {tools}.",
            "Herramientas de la guía: {tools}.",
            "La guía no indica ninguna herramienta para este paso.",
            "La guía no indica herramientas; una herramienta de apertura de plástico y un juego "
            "de destornilladores de precisión sirven para casi todo.",
            "Usa la punta que encaje exactamente en la cabeza del tornillo y aprieta firme al "
            "girar para no barrerla.",
            "Para y no lo fuerces. Busca un tornillo o una pestaña que se te haya pasado: bajo "
            "etiquetas, patas de goma o almohadillas.",
            "Si está pegado, vuelve a calentarlo un minuto y corta el adhesivo con una púa en "
            "lugar de hacer más palanca.",
            "Junto a la batería, nunca hagas palanca contra la celda ni la calientes: tira de "
            "las lengüetas adhesivas despacio y en ángulo bajo, o deja que unas gotas de alcohol "
            "isopropílico (90 %+) ablanden el pegamento.",
            "Si el tornillo está barrido, pon una goma elástica ancha entre la punta y la "
            "cabeza, o usa un extractor de tornillos.",
            "Calienta la junta de forma uniforme hasta que esté caliente al tacto pero sin "
            "quemar (unos 80 °C), uno o dos minutos cada vez, y vuelve a calentar cuando el "
            "pegamento se endurezca. Mete las púas poco y déjalas en la junta para que no se "
            "vuelva a pegar.",
            "No apliques calor a la batería. Como mucho, calienta suavemente la tapa exterior; "
            "mejor, deja que unas gotas de alcohol isopropílico (90 %+) ablanden el adhesivo de "
            "la batería. Si la celda está hinchada, abollada o dañada, nada de calor: para y "
            "cuéntamelo.",
            "Guarda los tornillos en el orden en que los sacaste, en una alfombrilla magnética o "
            "pegados sobre un dibujo: un tornillo largo en el agujero equivocado puede perforar "
            "una placa o la pantalla.",
            "Levanta los conectores a presión en vertical desde su borde con un spudger, nunca "
            "tirando del cable. En los cables flex, levanta primero la pestaña de bloqueo y "
            "luego saca el cable en plano. Al reconectar, alinéalo y presiona hasta que haga "
            "clic.",
            "Vuelve a montar en orden inverso: conecta todos los cables antes que la batería, "
            "cada tornillo en su agujero, y prueba el aparato antes de cerrar o pegar nada.",
            "Desconecta la batería antes que cualquier otro cable, haciendo palanca en el borde "
            "del conector, nunca contra la celda. No perfores, dobles ni calientes la celda; si "
            "está hinchada, caliente o huele dulce, para y cuéntamelo.",
            "Esta guía advierte: {warning}",
            "Lee la advertencia antes de empezar: {warning}",
            "No tengo una respuesta concreta a eso en esta guía.",
            "{where}, la guía dice: {text}",
            "Objetivo de la guía: {goal}",
            "Cuéntame qué ves —qué pieza y qué hace— o pregúntame por herramientas, tornillos, "
            "conectores, calor o el montaje.",
        },
        // French
        {
            "À l'étape {n} sur {total}",
            "Avant de commencer",
            "et",
            "{where}, le guide indique : {tools}.",
            "Outils du guide : {tools}.",
            "Le guide n'indique aucun outil pour cette étape.",
            "Le guide n'indique aucun outil ; un outil d'ouverture en plastique et un jeu de "
            "tournevis de précision suffisent pour la plupart des appareils.",
            "Prends l'embout qui correspond exactement à la tête de vis et appuie fermement en "
            "tournant pour ne pas la foirer.",
            "Arrête et ne force pas. Cherche une vis ou un clip oublié : sous les étiquettes, "
            "les patins en caoutchouc ou les pastilles.",
            "Si c'est collé, réchauffe une minute et coupe l'adhésif avec un médiator au lieu "
            "de faire plus levier.",
            "Près de la batterie, ne fais jamais levier contre la cellule et ne la chauffe pas : "
            "tire lentement les languettes adhésives à angle bas, ou laisse quelques gouttes "
            "d'alcool isopropylique (90 %+) ramollir la colle.",
            "Pour une vis foirée, place un large élastique entre l'embout et la tête, ou "
            "utilise un extracteur de vis.",
            "Chauffe le joint uniformément jusqu'à ce qu'il soit chaud au toucher sans brûler "
            "(environ 80 °C), une à deux minutes à la fois, et réchauffe dès que la colle "
            "durcit. Garde les médiators peu enfoncés et laisse-les dans le joint pour qu'il ne "
            "se recolle pas.",
            "Ne chauffe pas la batterie elle-même. Au plus, chauffe doucement le panneau "
            "extérieur ; mieux, laisse quelques gouttes d'alcool isopropylique (90 %+) ramollir "
            "l'adhésif de la batterie. Si la cellule est gonflée, cabossée ou abîmée, pas de "
            "chaleur du tout : arrête et dis-le-moi.",
            "Range les vis dans l'ordre où tu les as retirées, sur un tapis magnétique ou "
            "scotchées sur un schéma : une vis longue dans le mauvais trou peut percer une carte "
            "ou l'écran.",
            "Soulève les connecteurs à pression bien droit par leur bord avec une spatule "
            "(spudger), jamais par le câble. Pour les nappes, relève d'abord le petit loquet "
            "puis fais glisser la nappe à plat. Pour rebrancher, aligne-la et appuie jusqu'au "
            "clic.",
            "Remonte dans l'ordre inverse : rebranche tous les câbles avant la batterie, remets "
            "chaque vis dans son trou et teste l'appareil avant de refermer ou de recoller quoi "
            "que ce soit.",
            "Débranche la batterie avant tout autre câble, en faisant levier sur le bord du "
            "connecteur, jamais contre la cellule. Ne perce pas, ne plie pas et ne chauffe pas "
            "la cellule ; si elle est gonflée, chaude ou sent sucré, arrête et dis-le-moi.",
            "Ce guide avertit : {warning}",
            "Lis l'avertissement avant de commencer : {warning}",
            "Je n'ai pas de réponse précise à ça dans ce guide.",
            "{where}, le guide dit : {text}",
            "Objectif du guide : {goal}",
            "Dis-moi ce que tu vois — quelle pièce et ce qu'elle fait — ou pose-moi une question "
            "sur les outils, les vis, les connecteurs, la chaleur ou le remontage.",
        },
        // Italian
        {
            "Al passo {n} di {total}",
            "Prima di iniziare",
            "e",
            "{where}, la guida indica: {tools}.",
            "Attrezzi della guida: {tools}.",
            "La guida non indica attrezzi per questo passo.",
            "La guida non indica attrezzi; uno strumento di apertura in plastica e un set di "
            "cacciaviti di precisione bastano per quasi tutti i dispositivi.",
            "Usa la punta che combacia esattamente con la testa della vite e premi con "
            "decisione mentre giri, così la testa non si spana.",
            "Fermati e non forzare. Cerca una vite o una clip che ti è sfuggita: sotto "
            "etichette, piedini in gomma o pad.",
            "Se è incollato, scaldalo di nuovo per un minuto e taglia l'adesivo con un plettro "
            "invece di fare più leva.",
            "Vicino alla batteria non fare mai leva contro la cella e non scaldarla: tira le "
            "linguette adesive piano e con un angolo basso, oppure lascia che qualche goccia di "
            "alcol isopropilico (90 %+) ammorbidisca la colla.",
            "Per una vite spanata, premi un elastico largo tra la punta e la testa, oppure usa "
            "un estrattore per viti.",
            "Scalda la giunzione in modo uniforme finché è calda al tatto ma non scotta (circa "
            "80 °C), uno o due minuti alla volta, e riscalda quando la colla si indurisce. Tieni "
            "i plettri poco profondi e lasciali nella giunzione perché non si richiuda.",
            "Non scaldare la batteria. Al massimo scalda delicatamente il pannello esterno; "
            "meglio, lascia che qualche goccia di alcol isopropilico (90 %+) ammorbidisca "
            "l'adesivo della batteria. Se la cella è gonfia, ammaccata o danneggiata, niente "
            "calore: fermati e dimmelo.",
            "Tieni le viti nell'ordine in cui le hai tolte, su un tappetino magnetico o fissate "
            "su uno schizzo: una vite lunga nel foro sbagliato può forare una scheda o lo "
            "schermo.",
            "Solleva i connettori a pressione dritti dal bordo con uno spudger, mai tirando il "
            "cavo. Per i cavi flat, alza prima la piccola levetta e poi sfila il cavo in piano. "
            "Per ricollegarlo, allinealo e premi finché scatta.",
            "Rimonta in ordine inverso: collega tutti i cavi prima della batteria, ogni vite nel "
            "suo foro, e prova il dispositivo prima di chiudere o incollare qualcosa.",
            "Scollega la batteria prima di ogni altro cavo, facendo leva sul bordo del "
            "connettore, mai contro la cella. Non forare, piegare o scaldare la cella; se è "
            "gonfia, calda o ha un odore dolciastro, fermati e dimmelo.",
            "Questa guida avverte: {warning}",
            "Leggi l'avvertenza prima di iniziare: {warning}",
            "In questa guida non ho una risposta precisa a questo.",
            "{where}, la guida dice: {text}",
            "Obiettivo della guida: {goal}",
            "Dimmi cosa vedi — quale parte e cosa fa — oppure chiedimi di attrezzi, viti, "
            "connettori, calore o rimontaggio.",
        },
        // Portuguese
        {
            "No passo {n} de {total}",
            "Antes de começar",
            "e",
            "{where}, o guia indica: {tools}.",
            "Ferramentas do guia: {tools}.",
            "O guia não indica ferramentas para este passo.",
            "O guia não indica ferramentas; uma ferramenta de abertura de plástico e um jogo de "
            "chaves de precisão servem para a maioria dos aparelhos.",
            "Use a ponta que encaixa exatamente na cabeça do parafuso e pressione firme ao "
            "girar, para não espanar.",
            "Pare e não force. Procure um parafuso ou uma presilha que tenha passado "
            "despercebido: sob etiquetas, pés de borracha ou almofadas.",
            "Se estiver colado, aqueça de novo por um minuto e corte o adesivo com uma palheta "
            "em vez de fazer mais alavanca.",
            "Perto da bateria, nunca faça alavanca contra a célula nem a aqueça: puxe as abas "
            "adesivas devagar e em ângulo baixo, ou deixe algumas gotas de álcool isopropílico "
            "(90 %+) amolecerem a cola.",
            "Para um parafuso espanado, pressione um elástico largo entre a ponta e a cabeça, ou "
            "use um extrator de parafusos.",
            "Aqueça a junta por igual até ficar quente ao toque, mas sem queimar (cerca de "
            "80 °C), um a dois minutos de cada vez, e aqueça de novo quando a cola endurecer. "
            "Mantenha as palhetas rasas e deixe-as na junta para ela não colar de novo.",
            "Não aplique calor na bateria. No máximo, aqueça de leve o painel externo; melhor, "
            "deixe algumas gotas de álcool isopropílico (90 %+) amolecerem o adesivo da "
            "bateria. Se a célula estiver inchada, amassada ou danificada, nada de calor: pare e "
            "me conte.",
            "Guarde os parafusos na ordem em que os tirou, num tapete magnético ou colados num "
            "desenho: um parafuso comprido no furo errado pode furar uma placa ou a tela.",
            "Levante os conectores de pressão retos pela borda com um spudger, nunca pelo cabo. "
            "Nos cabos flat, levante primeiro a pequena trava e depois deslize o cabo para fora, "
            "reto. Para reconectar, alinhe e pressione até ouvir o clique.",
            "Monte de novo na ordem inversa: conecte todos os cabos antes da bateria, cada "
            "parafuso no seu furo, e teste o aparelho antes de fechar ou colar qualquer coisa.",
            "Desconecte a bateria antes de qualquer outro cabo, fazendo alavanca na borda do "
            "conector, nunca contra a célula. Não fure, dobre nem aqueça a célula; se estiver "
            "inchada, quente ou com cheiro adocicado, pare e me conte.",
            "Este guia avisa: {warning}",
            "Leia o aviso antes de começar: {warning}",
            "Não tenho uma resposta específica para isso neste guia.",
            "{where}, o guia diz: {text}",
            "Objetivo do guia: {goal}",
            "Conte o que você vê — qual peça e o que ela faz — ou pergunte sobre ferramentas, "
            "parafusos, conectores, calor ou montagem.",
        },
        // Dutch
        {
            "Bij stap {n} van {total}",
            "Voordat je begint",
            "en",
            "{where} noemt de handleiding: {tools}.",
            "Gereedschap in de handleiding: {tools}.",
            "De handleiding noemt geen gereedschap voor deze stap.",
            "De handleiding noemt geen gereedschap; een plastic openingstool en een set "
            "precisieschroevendraaiers volstaan voor de meeste apparaten.",
            "Kies het bitje dat precies in de schroefkop past en druk stevig terwijl je draait, "
            "zodat de kop niet doldraait.",
            "Stop en forceer niets. Zoek naar een schroef of clip die je gemist hebt: onder "
            "stickers, rubberen voetjes of pads.",
            "Zit het vastgelijmd, verwarm het dan nog een minuut en snijd de lijm door met een "
            "plectrum in plaats van harder te wrikken.",
            "Bij de batterij wrik je nooit tegen de cel en verwarm je niets: trek de lijmstrips "
            "langzaam en vlak weg, of laat een paar druppels isopropylalcohol (90 %+) de lijm "
            "losweken.",
            "Bij een dolgedraaide schroef helpt een breed elastiekje tussen bit en kop, of een "
            "schroefextractor.",
            "Verwarm de naad gelijkmatig tot hij heet aanvoelt maar geen pijn doet (ongeveer "
            "80 °C), telkens een à twee minuten, en warm opnieuw op zodra de lijm stug wordt. "
            "Houd de plectrums ondiep en laat ze in de naad zitten zodat die niet opnieuw "
            "plakt.",
            "Verwarm de batterij zelf niet. Verwarm hooguit voorzichtig het buitenpaneel — "
            "beter: laat een paar druppels isopropylalcohol (90 %+) de batterijlijm losweken. "
            "Is de cel opgezwollen, gedeukt of beschadigd, dan helemaal geen warmte: stop en "
            "vertel het me.",
            "Leg de schroeven in het patroon waarin je ze eruit haalde, op een magnetische mat "
            "of vastgeplakt op een schets: een lange schroef in het verkeerde gat kan een print "
            "of het scherm doorboren.",
            "Til drukconnectors recht omhoog aan hun rand met een spudger, nooit aan de kabel. "
            "Bij lintkabels klap je eerst het kleine klepje omhoog en schuif je de kabel er vlak "
            "uit. Bij terugplaatsen uitlijnen en drukken tot hij klikt.",
            "Zet alles in omgekeerde volgorde terug: sluit alle kabels aan vóór de batterij, "
            "elke schroef in zijn eigen gat, en test het apparaat voordat je iets sluit of "
            "lijmt.",
            "Koppel de batterij los vóór elke andere kabel en wrik aan de rand van de connector, "
            "nooit tegen de cel. Prik, buig of verwarm de cel niet; is hij opgezwollen, heet of "
            "ruikt hij zoet, stop dan en vertel het me.",
            "Deze handleiding waarschuwt: {warning}",
            "Lees de waarschuwing voordat je begint: {warning}",
            "Daar heb ik in deze handleiding geen specifiek antwoord op.",
            "{where} zegt de handleiding: {text}",
            "Doel van de handleiding: {goal}",
            "Vertel me wat je ziet — welk onderdeel en wat het doet — of vraag naar "
            "gereedschap, schroeven, connectors, warmte of het terugzetten.",
        },
        // Polish
        {
            "W kroku {n} z {total}",
            "Przed rozpoczęciem",
            "i",
            "{where} instrukcja podaje: {tools}.",
            "Narzędzia z instrukcji: {tools}.",
            "Instrukcja nie podaje narzędzi do tego kroku.",
            "Instrukcja nie podaje narzędzi; plastikowe narzędzie do otwierania i zestaw "
            "wkrętaków precyzyjnych wystarczą do większości urządzeń.",
            "Dobierz końcówkę dokładnie do łba śruby i mocno dociskaj podczas kręcenia, żeby nie "
            "zjechać łba.",
            "Przerwij i nie używaj siły. Poszukaj pominiętej śrubki lub zatrzasku: pod "
            "naklejkami, gumowymi nóżkami lub podkładkami.",
            "Jeśli jest przyklejone, podgrzej jeszcze przez minutę i przetnij klej kostką "
            "zamiast mocniej podważać.",
            "Przy baterii nigdy nie podważaj ogniwa i go nie podgrzewaj: wyciągaj paski kleju "
            "powoli, pod niskim kątem, albo pozwól, by kilka kropel alkoholu izopropylowego "
            "(90 %+) zmiękczyło klej.",
            "Przy zjechanej śrubce pomoże szeroka gumka między końcówką a łbem albo wykrętak do "
            "śrub.",
            "Podgrzewaj szczelinę równomiernie, aż będzie gorąca w dotyku, ale nie parzy (około "
            "80 °C), po minucie lub dwie, i podgrzej ponownie, gdy klej stwardnieje. Wsuwaj "
            "kostki płytko i zostaw je w szczelinie, żeby się nie skleiła.",
            "Nie podgrzewaj samej baterii. Najwyżej delikatnie ogrzej zewnętrzny panel, a lepiej "
            "pozwól, by kilka kropel alkoholu izopropylowego (90 %+) zmiękczyło klej baterii. "
            "Jeśli ogniwo jest spuchnięte, wgniecione lub uszkodzone, żadnego ciepła: przerwij i "
            "powiedz mi o tym.",
            "Układaj śrubki w takim układzie, w jakim je wykręcałeś, na macie magnetycznej lub "
            "przyklejone do szkicu: długa śrubka w złym otworze może przebić płytkę lub ekran.",
            "Podnoś złącza wciskane prosto do góry za krawędź, spudgerem, nigdy za kabel. Przy "
            "taśmach najpierw odchyl małą blokadę, potem wysuń taśmę płasko. Przy podłączaniu "
            "wyrównaj ją i dociśnij, aż kliknie.",
            "Składaj w odwrotnej kolejności: podłącz wszystkie kable przed baterią, każdą śrubkę "
            "wkręć w jej otwór i przetestuj urządzenie, zanim cokolwiek zamkniesz lub skleisz.",
            "Odłącz baterię przed każdym innym kablem, podważając przy krawędzi złącza, nigdy o "
            "ogniwo. Nie przebijaj, nie zginaj i nie podgrzewaj ogniwa; jeśli jest spuchnięte, "
            "gorące lub pachnie słodko, przerwij i powiedz mi o tym.",
            "Ta instrukcja ostrzega: {warning}",
            "Przeczytaj ostrzeżenie przed rozpoczęciem: {warning}",
            "Nie mam w tej instrukcji konkretnej odpowiedzi na to.",
            "{where} instrukcja mówi: {text}",
            "Cel instrukcji: {goal}",
            "Opisz, co widzisz — jaka część i co robi — albo zapytaj o narzędzia, śrubki, "
            "złącza, ciepło lub składanie.",
        },
    }};
    // The reference stays valid after the call because the table has static storage and lives
    // until the program ends. Callers share this one copy, so the long texts aren't duplicated on
    // each lookup. Being const, it can be read from several threads at once without a lock. Marker
    // names such as {where}, {tools} and {warning} are spelled the same in each language, which
    // lets one set of values fill any row; translating a marker would leave it standing in the
    // answer.
    return table;
}

} // namespace

// Gives the phrase set for one language without copying it, so callers may keep the reference for
// as long as the program runs. The phrases come back raw, with their markers still in place; those
// that contain any must go through fillPhrase() before they are shown. Take the phrases of one
// answer from the same set: sentence structure differs by language, as in "{where}, the guide
// says: {text}" against the German "{where} sagt die Anleitung: {text}", which has no comma after
// the place.
const CoachPhrases& coachPhrases(Language language)
{
    // The enum's numeric value is the row index, so the order of the Language enumerators and the
    // order of the rows must change together: value 2 returns the third row, Spanish. Swapping two
    // enumerators would still compile and simply answer in the wrong language. operator[] does no
    // range check, so the value must be below kLanguageCount; a number read from outside has to be
    // validated before it is turned into a Language. A negative value would become a huge index
    // through the cast to size_t.
    return phrases()[static_cast<size_t>(language)];
}

// Fills a phrase by marker name rather than by position, because translations are free to put the
// markers in another order or place. Names are given bare, "n" and not "{n}", since the braces are
// added here. Values are strings, so numbers must be converted by the caller first. The names are
// views and are read only during the call, so literals and temporaries in the argument list both
// live long enough. The percent signs in texts like "(90 %+)" are ordinary characters, as no
// printf-style formatting is involved.
std::string fillPhrase(std::string_view phrase,
                       std::initializer_list<std::pair<std::string_view, std::string>> values)
{
    // Works on an owned copy: the phrase is usually a view into the shared const table, which must
    // keep its markers for the next answer. The copy can also grow freely when a value is longer
    // than its marker, and the result doesn't depend on how long the caller's text lives. An empty
    // phrase gives an empty string.
    std::string out(phrase);
    // Runs one replacement pass per pair, in list order, over the text as the earlier passes left
    // it. With n = "3" and total = "12", "On step {n} of {total}" becomes "On step 3 of {total}"
    // and then "On step 3 of 12". Order matters when a value itself contains a marker: a later
    // pair of that name replaces it, an earlier one has already run and leaves it. The braces are
    // part of the searched text, so the name "n" doesn't touch the n in "On". The string_view is
    // turned into a std::string because the concatenation needs one.
    for (const auto& [name, value] : values)
        replaceAll(out, "{" + std::string(name) + "}", value);
    // A marker that got no value is still in the text here, braces included, so pass a value for
    // each marker the chosen phrase uses. With an empty list the phrase comes back unchanged, and
    // a pair whose marker isn't in the phrase has nothing to replace. The result owns its text, so
    // it can be used as a value for the next call: "On step 3 of 12" as where and "spudger" as
    // tools give "On step 3 of 12, the guide lists: spudger."
    return out;
}

} // namespace torv::backend
