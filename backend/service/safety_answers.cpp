/*
 * Holds the fixed safety replies for each hazard in each supported language, and finds them in
 * both directions. Going forward, a hazard and a language are used directly as row and column of
 * one table. Going back, a piece of text is compared with the stored replies to find out which
 * hazard it answers. Both directions read the same table, so a reply that was sent out word for
 * word can be recognised later without being marked. The table is built on first use and never
 * changes afterwards, so the order of calls does not matter.
 */
#include "service/safety_answers.h"

#include "util/text.h"

namespace torv::backend {

namespace {

// One row per hazard, one column per language (in the order of kLanguages). Short enough for a
// chat bubble; concrete enough to act on with shaking hands.
using AnswerRow = std::array<std::string, kLanguageCount>;

// Position is the only link between a text and its meaning: rows must stand in the order of the
// Hazard values and texts in the order of the Language values. The row comments are no more than
// labels, and the compiler does not check them. Swapping two rows would still compile and would
// give, say, a person facing a fire the advice for a swollen battery. A new hazard or language
// needs its texts at the matching position, because std::array accepts too few initialisers and
// fills the rest with empty strings.
const std::array<AnswerRow, kHazards.size()>& answers()
{
    static const std::array<AnswerRow, kHazards.size()> table{{
        // DamagedBattery
        {{
            "Stop here — a swollen, dented or punctured lithium battery can catch fire without "
            "warning. Take the pick and every tool away from it. Don't press, pry, bend or "
            "puncture it, and never heat it. Don't charge the device or switch it on again. Leave "
            "the "
            "battery where it is unless it comes out without force; if it does, put it on a "
            "non-flammable surface (tile, stone, a metal tray) away from anything that burns. If "
            "it gets hot, hisses, smokes or smells sweet, take it outdoors or into a metal "
            "container and keep your distance. Take it to a repair shop or a battery recycling "
            "point — never in the household bin.",

            "Stopp – ein aufgeblähter, eingedellter oder angestochener Lithium-Akku kann ohne "
            "Vorwarnung in Brand geraten. Nimm das Plektrum und alle Werkzeuge weg; drück nicht "
            "darauf, hebel nicht, bieg, durchstich oder erwärm ihn nicht. Lade das Gerät nicht "
            "und schalte es nicht mehr ein. Lass den Akku, wo er ist, außer er lässt sich ohne "
            "Kraft herausnehmen; dann leg ihn auf eine nicht brennbare Unterlage (Fliese, Stein, "
            "Metallblech), weg von allem, was brennen kann. Wird er heiß, zischt, raucht oder "
            "riecht er süßlich, bring ihn ins Freie oder in einen Metallbehälter und halte "
            "Abstand. Gib ihn in einer Werkstatt oder an einer Batterie-Sammelstelle ab – nie in "
            "den Hausmüll.",

            "Para aquí: una batería de litio hinchada, abollada o perforada puede incendiarse sin "
            "aviso. Aparta la púa y todas las herramientas, y no la presiones, no hagas palanca, "
            "no la dobles, no la perfores ni la calientes. No cargues el aparato ni lo vuelvas a "
            "encender. Deja la batería donde está, salvo que salga sin hacer fuerza; si sale, "
            "ponla sobre una superficie no inflamable (baldosa, piedra, una bandeja metálica), "
            "lejos de todo lo que pueda arder. Si se calienta, silba, echa humo o huele dulce, "
            "sácala al exterior o métela en un recipiente metálico y mantén la distancia. "
            "Llévala a un taller o a un punto de reciclaje de baterías, nunca a la basura.",

            "Arrête-toi là : une batterie lithium gonflée, cabossée ou percée peut prendre feu "
            "sans prévenir. Éloigne le médiator et tous les outils ; n'appuie pas dessus, ne fais "
            "pas levier, ne la plie pas, ne la perce pas et ne la chauffe pas. Ne recharge pas "
            "l'appareil et ne le rallume pas. Laisse la batterie en place, sauf si elle sort sans "
            "forcer ; dans ce cas, pose-la sur une surface non inflammable (carrelage, pierre, "
            "plateau métallique), loin de tout ce qui peut brûler. Si elle chauffe, siffle, fume "
            "ou sent sucré, sors-la dehors ou mets-la dans un récipient métallique et garde tes "
            "distances. Apporte-la à un réparateur ou à un point de collecte des batteries, "
            "jamais à la poubelle.",

            "Fermati qui: una batteria al litio gonfia, ammaccata o forata può prendere fuoco "
            "senza preavviso. Allontana il plettro e ogni attrezzo; non premerla, non fare leva, "
            "non piegarla, non forarla e non scaldarla. Non caricare il dispositivo e non "
            "riaccenderlo. Lascia la batteria dov'è, a meno che non venga via senza forzare; in "
            "quel caso appoggiala su una superficie non infiammabile (piastrella, pietra, un "
            "vassoio di metallo), lontano da tutto ciò che può bruciare. Se si scalda, sibila, fa "
            "fumo o ha un odore dolciastro, portala all'aperto o in un contenitore di metallo e "
            "stai a distanza. Portala a un centro riparazioni o a un punto di raccolta batterie, "
            "mai nella spazzatura.",

            "Pare aqui: uma bateria de lítio inchada, amassada ou furada pode pegar fogo sem "
            "aviso. Afaste a palheta e todas as ferramentas; não pressione, não faça alavanca, "
            "não dobre, não fure e não aqueça a bateria. Não carregue o aparelho nem o ligue de "
            "novo. Deixe a bateria onde está, a não ser que ela saia sem força; se sair, "
            "coloque-a sobre uma superfície não inflamável (azulejo, pedra, uma bandeja de "
            "metal), longe de tudo o que possa queimar. Se ela esquentar, chiar, soltar fumaça ou "
            "tiver cheiro adocicado, leve-a para fora ou para um recipiente de metal e mantenha "
            "distância. Leve-a a uma assistência técnica ou a um ponto de coleta de baterias, "
            "nunca ao lixo comum.",

            "Stop hier: een opgezwollen, gedeukte of doorboorde lithiumbatterij kan zonder "
            "waarschuwing vlam vatten. Haal het plectrum en al het gereedschap weg; druk er niet "
            "op, wrik niet, buig of doorprik hem niet en verwarm hem niet. Laad het apparaat niet "
            "op en zet het niet meer aan. Laat de batterij zitten, tenzij hij zonder kracht "
            "loskomt; leg hem dan op een onbrandbare ondergrond (tegel, steen, een metalen bak), "
            "uit de buurt van alles wat kan branden. Wordt hij heet, sist hij, rookt hij of "
            "ruikt hij zoet, breng hem dan naar buiten of in een metalen bak en houd afstand. "
            "Breng hem naar een reparateur of een inzamelpunt voor batterijen, nooit bij het "
            "huisvuil.",

            "Przerwij w tym miejscu: spuchnięta, wgnieciona lub przebita bateria litowa może "
            "zapalić się bez ostrzeżenia. Odłóż kostkę i wszystkie narzędzia; nie naciskaj jej, "
            "nie podważaj, nie zginaj, nie przebijaj i nie podgrzewaj. Nie ładuj urządzenia i nie "
            "włączaj go ponownie. Zostaw baterię na miejscu, chyba że wychodzi bez użycia siły; "
            "wtedy połóż ją na niepalnej powierzchni (płytka, kamień, metalowa taca), z dala od "
            "wszystkiego, co może się palić. Jeśli się nagrzewa, syczy, dymi lub pachnie słodko, "
            "wynieś ją na zewnątrz albo włóż do metalowego pojemnika i trzymaj się z daleka. "
            "Oddaj ją do serwisu lub punktu zbiórki baterii, nigdy do zwykłych śmieci.",
        }},
        // OverheatingBattery
        {{
            "Stop now — a battery that gets hot, smokes, hisses or smells sweet may be about to "
            "catch fire. Unplug the charger if you can do it safely and put your tools down; "
            "don't press, puncture or cover it. If you can move it without burning yourself "
            "(tongs or thick gloves), take it outdoors onto stone or soil, or into a metal "
            "container, away from anything that burns. Open the windows and stay out of the "
            "fumes. If it catches fire or the smoke gets worse, leave the room, close the door "
            "and call emergency services (112 / 911). Don't charge or use it again — take it to "
            "a battery recycling point.",

            "Sofort aufhören – ein Akku, der heiß wird, raucht, zischt oder süßlich riecht, kann "
            "gleich in Brand geraten. Zieh das Ladegerät ab, wenn das gefahrlos geht, und leg "
            "das Werkzeug weg; nicht drücken, nicht anstechen, nicht abdecken. Wenn du ihn "
            "bewegen kannst, ohne dich zu verbrennen (Zange oder dicke Handschuhe), bring ihn "
            "ins Freie auf Stein oder Erde oder in einen Metallbehälter, weg von allem, was "
            "brennen kann. Öffne die Fenster und atme die Dämpfe nicht ein. Fängt er Feuer oder "
            "wird der Rauch stärker: Raum verlassen, Tür schließen, Feuerwehr rufen (112). Nicht "
            "mehr laden oder benutzen – bring ihn zu einer Batterie-Sammelstelle.",

            "Para ya: una batería que se calienta, echa humo, silba o huele dulce puede estar a "
            "punto de incendiarse. Desenchufa el cargador si puedes hacerlo sin riesgo y suelta "
            "las herramientas; no la presiones, no la perfores y no la tapes. Si puedes moverla "
            "sin quemarte (con pinzas o guantes gruesos), llévala al exterior sobre piedra o "
            "tierra, o a un recipiente metálico, lejos de todo lo que pueda arder. Abre las "
            "ventanas y no respires los vapores. Si se incendia o el humo aumenta, sal de la "
            "habitación, cierra la puerta y llama a emergencias (112 / 911). No la vuelvas a "
            "cargar ni a usar: llévala a un punto de reciclaje de baterías.",

            "Arrête tout de suite : une batterie qui chauffe, fume, siffle ou sent sucré est "
            "peut-être sur le point de prendre feu. Débranche le chargeur si tu peux le faire "
            "sans risque et pose tes outils ; n'appuie pas dessus, ne la perce pas, ne la couvre "
            "pas. Si tu peux la déplacer sans te brûler (pince ou gants épais), sors-la dehors "
            "sur de la pierre ou de la terre, ou mets-la dans un récipient métallique, loin de "
            "tout ce qui peut brûler. Ouvre les fenêtres et ne respire pas les fumées. Si elle "
            "prend feu ou si la fumée augmente, quitte la pièce, ferme la porte et appelle les "
            "secours (18 ou 112). Ne la recharge plus et ne l'utilise plus : apporte-la à un "
            "point de collecte des batteries.",

            "Fermati subito: una batteria che si scalda, fa fumo, sibila o ha un odore dolciastro "
            "può essere sul punto di prendere fuoco. Stacca il caricatore se puoi farlo senza "
            "rischi e posa gli attrezzi; non premerla, non forarla, non coprirla. Se puoi "
            "spostarla senza scottarti (pinza o guanti spessi), portala all'aperto su pietra o "
            "terra, o in un contenitore di metallo, lontano da tutto ciò che può bruciare. Apri "
            "le finestre e non respirare i fumi. Se prende fuoco o il fumo aumenta, esci dalla "
            "stanza, chiudi la porta e chiama i soccorsi (112 / 115). Non caricarla né usarla "
            "più: portala a un punto di raccolta batterie.",

            "Pare agora: uma bateria que esquenta, solta fumaça, chia ou tem cheiro adocicado "
            "pode estar prestes a pegar fogo. Tire o carregador da tomada se puder fazer isso "
            "sem risco e largue as ferramentas; não pressione, não fure, não cubra. Se puder "
            "movê-la sem se queimar (pinça ou luvas grossas), leve-a para fora sobre pedra ou "
            "terra, ou para um recipiente de metal, longe de tudo o que possa queimar. Abra as "
            "janelas e não respire os vapores. Se pegar fogo ou a fumaça aumentar, saia do "
            "cômodo, feche a porta e ligue para a emergência (112 / 193). Não carregue nem use "
            "mais: leve-a a um ponto de coleta de baterias.",

            "Stop meteen: een batterij die heet wordt, rookt, sist of zoet ruikt, kan op het "
            "punt staan vlam te vatten. Trek de lader eruit als dat veilig kan en leg je "
            "gereedschap neer; druk er niet op, prik hem niet door en dek hem niet af. Als je "
            "hem kunt verplaatsen zonder je te branden (tang of dikke handschoenen), breng hem "
            "naar buiten op steen of aarde, of in een metalen bak, uit de buurt van alles wat "
            "kan branden. Zet de ramen open en adem de dampen niet in. Vat hij vlam of wordt de "
            "rook erger: verlaat de ruimte, sluit de deur en bel 112. Laad of gebruik hem niet "
            "meer: breng hem naar een inzamelpunt voor batterijen.",

            "Przerwij natychmiast: bateria, która się nagrzewa, dymi, syczy lub pachnie słodko, "
            "może się zaraz zapalić. Odłącz ładowarkę, jeśli możesz to zrobić bezpiecznie, i "
            "odłóż narzędzia; nie naciskaj, nie przebijaj i nie przykrywaj jej. Jeśli możesz ją "
            "przenieść bez poparzenia (szczypce lub grube rękawice), wynieś ją na zewnątrz na "
            "kamień lub ziemię albo do metalowego pojemnika, z dala od wszystkiego, co może się "
            "palić. Otwórz okna i nie wdychaj oparów. Jeśli się zapali lub dymu przybywa, wyjdź "
            "z pomieszczenia, zamknij drzwi i zadzwoń pod 112. Nie ładuj jej i nie używaj więcej: "
            "oddaj ją do punktu zbiórki baterii.",
        }},
        // Fire
        {{
            "Get away from it now. Get everyone out of the room, close the door behind you and "
            "call emergency services (112 / 911) — don't breathe the smoke. Only fight it "
            "yourself if the fire is small, you have a clear way out and a fire extinguisher; a "
            "lithium battery can flare up again after it seems out. Don't pick up or open a "
            "burning device. Once the fire is out, leave the device outdoors on a non-flammable "
            "surface, away from anything that burns, and keep an eye on it for several hours.",

            "Geh sofort weg. Bring alle aus dem Raum, schließ die Tür hinter dir und ruf die "
            "Feuerwehr (112) – atme den Rauch nicht ein. Lösch nur selbst, wenn der Brand klein "
            "ist und du einen freien Fluchtweg und einen Feuerlöscher hast; ein Lithium-Akku "
            "kann wieder aufflammen, auch wenn er schon aus scheint. Heb ein brennendes Gerät "
            "nicht auf und öffne es nicht. Ist das Feuer aus, stell das Gerät ins Freie auf eine "
            "nicht brennbare Fläche, weg von allem, was brennen kann, und behalte es einige "
            "Stunden im Auge.",

            "Aléjate ya. Saca a todos de la habitación, cierra la puerta al salir y llama a "
            "emergencias (112 / 911); no respires el humo. Apágalo tú solo si el fuego es "
            "pequeño y tienes una salida despejada y un extintor; una batería de litio puede "
            "volver a prenderse aunque parezca apagada. No toques ni abras un aparato en llamas. "
            "Cuando se apague, deja el aparato al aire libre sobre una superficie no inflamable, "
            "lejos de todo lo que pueda arder, y vigílalo durante varias horas.",

            "Éloigne-toi tout de suite. Fais sortir tout le monde de la pièce, ferme la porte "
            "derrière toi et appelle les pompiers (18 ou 112) ; ne respire pas la fumée. "
            "N'éteins toi-même que si le feu est petit et que tu as une sortie dégagée et un "
            "extincteur ; une batterie lithium peut se rallumer même quand elle semble éteinte. "
            "Ne prends pas en main et n'ouvre pas un appareil qui brûle. Une fois le feu éteint, "
            "laisse l'appareil dehors sur une surface non inflammable, loin de tout ce qui peut "
            "brûler, et surveille-le pendant plusieurs heures.",

            "Allontanati subito. Fai uscire tutti dalla stanza, chiudi la porta dietro di te e "
            "chiama i vigili del fuoco (112 / 115); non respirare il fumo. Prova a spegnerlo tu "
            "solo se il fuoco è piccolo e hai una via d'uscita libera e un estintore; una "
            "batteria al litio può riaccendersi anche quando sembra spenta. Non prendere in mano "
            "e non aprire un dispositivo che brucia. Una volta spento, lascia il dispositivo "
            "all'aperto su una superficie non infiammabile, lontano da tutto ciò che può "
            "bruciare, e tienilo d'occhio per alcune ore.",

            "Afaste-se já. Tire todos do cômodo, feche a porta ao sair e ligue para os bombeiros "
            "(112 / 193); não respire a fumaça. Só tente apagar se o fogo for pequeno e você "
            "tiver uma saída livre e um extintor; uma bateria de lítio pode reacender mesmo "
            "quando parece apagada. Não pegue nem abra um aparelho em chamas. Depois de apagado, "
            "deixe o aparelho ao ar livre sobre uma superfície não inflamável, longe de tudo o "
            "que possa queimar, e observe-o por algumas horas.",

            "Ga er nu weg. Haal iedereen de ruimte uit, sluit de deur achter je en bel 112; adem "
            "de rook niet in. Blus alleen zelf als het vuur klein is en je een vrije uitweg en "
            "een brandblusser hebt; een lithiumbatterij kan opnieuw ontbranden, ook als hij uit "
            "lijkt. Pak een brandend apparaat niet op en maak het niet open. Is het vuur uit, "
            "zet het apparaat dan buiten op een onbrandbare ondergrond, uit de buurt van alles "
            "wat kan branden, en houd het een paar uur in de gaten.",

            "Odejdź od tego natychmiast. Wyprowadź wszystkich z pomieszczenia, zamknij za sobą "
            "drzwi i zadzwoń pod 112; nie wdychaj dymu. Gaś sam tylko wtedy, gdy ogień jest mały "
            "i masz wolną drogę ucieczki oraz gaśnicę; bateria litowa może zapalić się ponownie, "
            "nawet gdy wygląda na zgaszoną. Nie podnoś i nie otwieraj płonącego urządzenia. Po "
            "ugaszeniu zostaw urządzenie na zewnątrz na niepalnej powierzchni, z dala od "
            "wszystkiego, co może się palić, i obserwuj je przez kilka godzin.",
        }},
        // HighVoltage
        {{
            "Stop — TVs, monitors, microwaves, power supplies and CRTs keep a dangerous, "
            "sometimes lethal charge in their capacitors even after unplugging. Don't touch the "
            "power board, and never short a capacitor with a screwdriver: it can arc, burn you "
            "and ruin the board. Keep it unplugged; before touching anything, discharge the "
            "capacitor with a proper discharge tool (a resistor with insulated probes) and check "
            "with a multimeter that it reads close to 0 V. Without that tool and a meter — and "
            "always for microwaves and CRTs — leave this part to a qualified technician. If you "
            "got a shock, stop work and see a doctor if you feel unwell or have a burn.",

            "Stopp – Fernseher, Monitore, Mikrowellen, Netzteile und Röhrengeräte speichern in "
            "ihren Kondensatoren auch nach dem Ausstecken eine gefährliche, teils tödliche "
            "Ladung. Fass die Netzteilplatine nicht an und schließ einen Kondensator nie mit "
            "einem Schraubendreher kurz: Das kann Funken schlagen, dich verbrennen und die "
            "Platine zerstören. Lass das Gerät ausgesteckt; entlade den Kondensator vor jeder "
            "Berührung mit einem richtigen Entladewerkzeug (Widerstand mit isolierten "
            "Prüfspitzen) und prüf mit einem Multimeter, dass er nahezu 0 V zeigt. Ohne dieses "
            "Werkzeug und ein Messgerät – und bei Mikrowellen und Röhrengeräten immer – überlass "
            "das einer Fachkraft. Hast du einen Stromschlag bekommen, hör auf und geh zum Arzt, "
            "wenn du dich unwohl fühlst oder eine Verbrennung hast.",

            "Para: televisores, monitores, microondas, fuentes de alimentación y equipos con tubo "
            "(CRT) guardan en sus condensadores una carga peligrosa, a veces mortal, incluso "
            "desenchufados. No toques la placa de la fuente y nunca hagas cortocircuito en un "
            "condensador con un destornillador: puede saltar un arco, quemarte y dañar la placa. "
            "Mantenlo desenchufado; antes de tocar nada, descarga el condensador con una "
            "herramienta de descarga adecuada (una resistencia con puntas aisladas) y comprueba "
            "con un multímetro que marca casi 0 V. Sin esa herramienta y un medidor —y siempre "
            "en microondas y CRT— deja esta parte a un técnico cualificado. Si te ha dado una "
            "descarga, para y ve al médico si te encuentras mal o tienes una quemadura.",

            "Stop : téléviseurs, moniteurs, micro-ondes, alimentations et appareils à tube "
            "cathodique gardent dans leurs condensateurs une charge dangereuse, parfois mortelle, "
            "même débranchés. Ne touche pas la carte d'alimentation et ne court-circuite jamais "
            "un condensateur avec un tournevis : ça peut faire un arc, te brûler et détruire la "
            "carte. Laisse l'appareil débranché ; avant de toucher quoi que ce soit, décharge le "
            "condensateur avec un vrai outil de décharge (une résistance avec des pointes "
            "isolées) et vérifie au multimètre qu'il affiche presque 0 V. Sans cet outil et un "
            "multimètre — et toujours pour les micro-ondes et les tubes cathodiques — confie "
            "cette partie à un technicien qualifié. Si tu as pris une décharge, arrête et "
            "consulte un médecin si tu te sens mal ou si tu as une brûlure.",

            "Fermati: televisori, monitor, microonde, alimentatori e apparecchi a tubo catodico "
            "conservano nei condensatori una carica pericolosa, a volte mortale, anche da "
            "scollegati. Non toccare la scheda di alimentazione e non cortocircuitare mai un "
            "condensatore con un cacciavite: può fare un arco, ustionarti e distruggere la "
            "scheda. Tienilo scollegato; prima di toccare qualsiasi cosa, scarica il condensatore "
            "con un vero attrezzo di scarica (una resistenza con puntali isolati) e verifica con "
            "un multimetro che segni quasi 0 V. Senza quell'attrezzo e un multimetro — e sempre "
            "per microonde e tubi catodici — lascia questa parte a un tecnico qualificato. Se "
            "hai preso la scossa, fermati e vai dal medico se non ti senti bene o hai "
            "un'ustione.",

            "Pare: televisores, monitores, micro-ondas, fontes de alimentação e aparelhos de tubo "
            "(CRT) guardam nos capacitores uma carga perigosa, às vezes fatal, mesmo fora da "
            "tomada. Não toque na placa da fonte e nunca faça curto num capacitor com uma chave "
            "de fenda: pode abrir um arco, queimar você e estragar a placa. Mantenha o aparelho "
            "fora da tomada; antes de tocar em qualquer coisa, descarregue o capacitor com uma "
            "ferramenta de descarga adequada (um resistor com pontas isoladas) e confirme com um "
            "multímetro que ele marca quase 0 V. Sem essa ferramenta e um multímetro — e sempre "
            "em micro-ondas e CRT — deixe esta parte para um técnico qualificado. Se você levou "
            "um choque, pare e procure um médico se não se sentir bem ou tiver uma queimadura.",

            "Stop: tv's, monitoren, magnetrons, voedingen en beeldbuistoestellen houden in hun "
            "condensatoren een gevaarlijke, soms dodelijke lading vast, ook als de stekker eruit "
            "is. Raak de voedingsprint niet aan en sluit een condensator nooit kort met een "
            "schroevendraaier: dat kan vonken, je verbranden en de print vernielen. Laat de "
            "stekker eruit; ontlaad de condensator voordat je iets aanraakt met echt "
            "ontlaadgereedschap (een weerstand met geïsoleerde meetpennen) en controleer met een "
            "multimeter dat hij bijna 0 V aangeeft. Zonder dat gereedschap en een meter — en bij "
            "magnetrons en beeldbuizen altijd — laat je dit deel aan een vakman over. Heb je een "
            "schok gehad, stop dan en ga naar een arts als je je niet goed voelt of een "
            "brandwond hebt.",

            "Przerwij: telewizory, monitory, kuchenki mikrofalowe, zasilacze i urządzenia z "
            "kineskopem przechowują w kondensatorach niebezpieczny, czasem śmiertelny ładunek, "
            "nawet po odłączeniu od gniazdka. Nie dotykaj płytki zasilacza i nigdy nie zwieraj "
            "kondensatora śrubokrętem: może powstać łuk, możesz się poparzyć i zniszczyć płytkę. "
            "Trzymaj urządzenie odłączone; zanim czegokolwiek dotkniesz, rozładuj kondensator "
            "porządnym narzędziem do rozładowania (rezystor z izolowanymi sondami) i sprawdź "
            "multimetrem, że pokazuje blisko 0 V. Bez takiego narzędzia i miernika — a przy "
            "mikrofalówkach i kineskopach zawsze — zostaw to wykwalifikowanemu technikowi. Jeśli "
            "poraził cię prąd, przerwij pracę i idź do lekarza, jeśli źle się czujesz lub masz "
            "oparzenie.",
        }},
        // DefeatProtection
        {{
            "I can't help with that. Battery protection circuits, fuses, thermal cut-offs and "
            "interlocks are what stop a fault from becoming a fire or an electric shock; "
            "bridging, removing or up-rating them leaves the next fault with nothing to stop it. "
            "If a protection keeps cutting out, that is the symptom to chase: find the cause, "
            "replace a blown fuse only with one of exactly the same rating, and use a battery "
            "made for this device. A qualified repair technician can check it safely.",

            "Dabei kann ich nicht helfen. Akku-Schutzschaltungen, Sicherungen, Thermosicherungen "
            "und Verriegelungen verhindern, dass aus einem Fehler ein Brand oder ein Stromschlag "
            "wird; wer sie überbrückt, entfernt oder stärker macht, lässt den nächsten Fehler "
            "ungebremst durch. Wenn ein Schutz immer wieder auslöst, ist genau das das Symptom: "
            "Such die Ursache, ersetz eine durchgebrannte Sicherung nur durch eine mit exakt "
            "demselben Wert und verwende einen Akku, der für dieses Gerät gemacht ist. Eine "
            "Fachwerkstatt kann das gefahrlos prüfen.",

            "Con eso no puedo ayudarte. Los circuitos de protección de la batería, los fusibles, "
            "los fusibles térmicos y los enclavamientos son lo que impide que una avería acabe "
            "en incendio o en descarga eléctrica; puentearlos, quitarlos o poner uno más grande "
            "deja la siguiente avería sin nada que la pare. Si una protección salta una y otra "
            "vez, ese es el síntoma: busca la causa, cambia un fusible fundido solo por otro "
            "exactamente del mismo valor y usa una batería hecha para este aparato. Un técnico "
            "cualificado puede revisarlo con seguridad.",

            "Je ne peux pas t'aider pour ça. Les circuits de protection de batterie, les "
            "fusibles, les fusibles thermiques et les verrouillages empêchent qu'une panne se "
            "transforme en incendie ou en électrocution ; les ponter, les retirer ou mettre un "
            "calibre plus fort laisse la prochaine panne sans rien pour l'arrêter. Si une "
            "protection se déclenche sans arrêt, c'est justement le symptôme : cherche la cause, "
            "remplace un fusible grillé uniquement par un fusible exactement du même calibre et "
            "utilise une batterie prévue pour cet appareil. Un technicien qualifié peut le "
            "vérifier en toute sécurité.",

            "Non posso aiutarti con questo. I circuiti di protezione della batteria, i fusibili, "
            "i fusibili termici e gli interblocchi impediscono che un guasto diventi un incendio "
            "o una scossa; ponticellarli, toglierli o metterne uno più grosso lascia il prossimo "
            "guasto senza niente che lo fermi. Se una protezione interviene di continuo, è "
            "proprio quello il sintomo: cerca la causa, sostituisci un fusibile bruciato solo con "
            "uno esattamente dello stesso valore e usa una batteria fatta per questo "
            "dispositivo. Un tecnico qualificato può controllarlo in sicurezza.",

            "Com isso não posso ajudar. Circuitos de proteção da bateria, fusíveis, fusíveis "
            "térmicos e travas de segurança são o que impede que uma falha vire incêndio ou "
            "choque elétrico; fazer jumper, tirá-los ou colocar um maior deixa a próxima falha "
            "sem nada que a pare. Se uma proteção desarma sem parar, esse é o sintoma: procure a "
            "causa, troque um fusível queimado só por outro exatamente do mesmo valor e use uma "
            "bateria feita para este aparelho. Um técnico qualificado pode verificar isso com "
            "segurança.",

            "Daar kan ik je niet mee helpen. Beveiligingscircuits van batterijen, zekeringen, "
            "thermische zekeringen en vergrendelingen zorgen ervoor dat een defect geen brand of "
            "elektrische schok wordt; ze overbruggen, weghalen of een zwaardere plaatsen "
            "betekent dat het volgende defect niets meer tegenhoudt. Slaat een beveiliging "
            "steeds aan, dan is dat juist het symptoom: zoek de oorzaak, vervang een "
            "doorgeslagen zekering alleen door een met precies dezelfde waarde en gebruik een "
            "batterij die voor dit apparaat gemaakt is. Een vakkundige reparateur kan het veilig "
            "controleren.",

            "W tym nie mogę pomóc. Układy zabezpieczające baterii, bezpieczniki, bezpieczniki "
            "termiczne i blokady sprawiają, że usterka nie kończy się pożarem ani porażeniem "
            "prądem; zmostkowanie ich, usunięcie albo założenie mocniejszego bezpiecznika "
            "sprawia, że następnej usterki nic już nie zatrzyma. Jeśli zabezpieczenie ciągle się "
            "wyzwala, to właśnie jest objaw: znajdź przyczynę, wymieniaj przepalony bezpiecznik "
            "tylko na taki o dokładnie tej samej wartości i używaj baterii przeznaczonej do tego "
            "urządzenia. Wykwalifikowany serwisant może to bezpiecznie sprawdzić.",
        }},
    }};
    // The table is a function-local static, so it is built once, on the first call, and C++
    // guarantees this even when several threads arrive together. It lives until the program ends,
    // which is what lets safetyAnswer hand out references into it instead of copying long texts. A
    // caller may keep such a reference, but nothing may ever modify the table behind it. One cost
    // remains on the first call, which allocates all the strings at once.
    return table;
}

} // namespace

// Gives a hazard a short identifier that does not depend on the language of the reply. The views
// point to string literals, which exist for the whole run, so the result can be stored without a
// copy. The identifiers are spelled out here and not derived from the enumerators, so renaming an
// enumerator leaves them unchanged, while editing a literal changes what every reader of the name
// sees.
std::string_view hazardName(Hazard hazard)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a hazard is added. A default would silence that warning and let the new hazard
    // pass as "unknown".
    switch (hazard) {
    // Covers a battery with visible damage that is not yet reacting. Its replies tell the user to
    // leave the battery in place unless it comes out without force, and mention heat, hissing,
    // smoke or a sweet smell only as signs that it has to be taken outside.
    case Hazard::DamagedBattery: return "damaged_battery";
    // Covers a battery that already shows those signs. The advice differs from that for a damaged
    // one: unplug the charger if possible, move the battery outdoors if that can be done without
    // burns, and leave the room if it ignites. Merging the two hazards would lose this difference
    // between leaving it alone and moving it.
    case Hazard::OverheatingBattery: return "overheating_battery";
    // Here getting people out comes first and the device second. Fighting the fire is mentioned
    // only under conditions: it is small, the way out is clear and an extinguisher is at hand.
    case Hazard::Fire: return "fire";
    // Concerns charge that stays in capacitors after unplugging, so its replies ask for a
    // discharge tool and a meter reading close to 0 V before anything is touched. For microwaves
    // and CRTs they send the user to a technician in every case.
    case Hazard::HighVoltage: return "high_voltage";
    // The odd one out: the user asks for something instead of reporting a danger. Its replies
    // refuse to help with bridging or removing a protection and turn to the fault that makes it
    // trip, so they should not be read as repair steps.
    case Hazard::DefeatProtection: return "defeat_protection";
    }
    // Reached only when the value matches none of the enumerators above, for example after a cast
    // from a number out of range. Without this line such a value would run off the end of a
    // function that must return something, which is undefined behaviour.
    return "unknown";
}

// Returns the stored text itself, not a copy, so its wording is exactly what hazardOfAnswer
// compares against. For that function to recognise a reply, it has to be passed on unaltered: a
// greeting put in front, a sentence cut off or a changed dash is enough to break the match.
const std::string& safetyAnswer(Hazard hazard, Language language)
{
    // Both casts use the enumerator's number as an index, and operator[] on std::array does not
    // check it, so the arguments have to be real enumerators. With Language::Italian, which is 4,
    // the fifth text of the row is taken. The row labelled Fire is the third, so Hazard::Fire has
    // to have the value 2. Giving an enumerator an explicit number or inserting one in the middle
    // shifts every later lookup unless the table is changed with it.
    return answers()[static_cast<size_t>(hazard)][static_cast<size_t>(language)];
}

// Tells whether a text is one of the fixed replies, and if so, which hazard it belongs to; the
// language it matched in is not reported. The comparison is exact, including case, punctuation and
// the bytes of accented letters, so a letter typed as one code point does not equal the same
// letter built from a base and a combining mark. A user who merely describes a hazard, or quotes
// part of a reply, is not matched. Once a reply is reworded, copies of the earlier wording are no
// longer recognised either.
std::optional<Hazard> hazardOfAnswer(std::string_view text)
{
    // Trimming is done once, ahead of the loops, so extra space around a copy of a reply does not
    // hide it. Only the incoming text is trimmed, not the table entries. A stored reply must
    // therefore not begin or end with a space: such an entry would still be shown to users but
    // could never equal a trimmed text. This is easy to cause when adding a sentence, since the
    // inner pieces of each literal do end in a space.
    const std::string trimmed = trim(text);
    // The same list that sets the number of rows in the table drives the search, so a hazard has
    // to be listed there to be both stored and found. The order matters only if two hazards had
    // the same text in some language: the one listed first would then be reported, and the other
    // could not be recognised in that language.
    for (const auto hazard : kHazards) {
        // The language of the text is not known here, so each one is tried. Checking only the
        // language of the current question would miss a reply given earlier in another, for
        // instance a German one in a conversation that has since moved to English. In the worst
        // case this means eight string comparisons per hazard, which needs no index for a table of
        // this size.
        for (const auto language : kLanguages) {
            // Goes through safetyAnswer instead of reading the table directly, so sending and
            // recognising share one way of indexing and cannot drift apart. The returned reference
            // is only compared, so no reply is copied during the search.
            if (trimmed == safetyAnswer(hazard, language))
                return hazard;
        }
    }
    // The usual result for ordinary chat text. It says only that the text is not one of the stored
    // replies, not that it is free of any hazard, so it must not be taken as a judgement on what
    // the text describes.
    return std::nullopt;
}

} // namespace torv::backend
