/*
 * Holds a ready-made repair guide for each category of device and finds the one to use, either by
 * its id or by the words of a device name. The guides are rows of one table, built on first use
 * and then shared by reference, so callers read the same unchanging data. Both lookups end in a
 * result even when nothing matches, because they fall back to the last row. The order of the rows
 * therefore matters twice: the last one is the fallback, and an earlier one wins when two
 * categories match a name equally well.
 */
#include "service/coach_knowledge.h"

#include "util/text.h"

namespace torv::backend {

namespace {

// A list with one entry, which rows copy through kBatteryWarning[0]; a second entry would not
// reach a guide by itself, and an empty list would make those reads invalid. The console, tv,
// microwave, psu, crt and mains rows leave it out and warn about stored charge instead. This
// vector is filled during start-up, so coachCategories must not be called from another source
// file's global initialiser that may run earlier.
const std::vector<std::string> kBatteryWarning{
    "Never puncture, bend or pry against a lithium-ion battery; if it is swollen, stop and take it "
    "to a battery "
    "recycler instead of forcing it out."};

// What every mains-powered device's guide says: its capacitors keep their charge after unplugging
// and the power section runs at voltages that kill.
const char* const kCapacitorWarning =
    "Capacitors in the power supply can hold a dangerous charge long after unplugging: check them "
    "with a multimeter before touching the board, and discharge them only with an insulated tool.";
// Used in the console, tv, microwave, psu, crt and mains rows. The limit of 1 V is repeated in the
// measuring steps of the console, tv, psu, crt and mains rows, so a change here has to be made
// there too, or a guide would give two different limits.
const char* const kHighVoltageWarning =
    "The power section runs on mains and high voltage, which can kill: work only with the device "
    "unplugged and keep your hands off the power board until its capacitor reads below 1 V.";
// The strongest: devices that store or make voltages far above mains.
const char* const kTechnicianWarning =
    "Leave this repair to a qualified technician unless you are trained to discharge "
    "high-voltage capacitors safely and own the insulated tools for it.";

// Fills the whole table in one pass. A row gives, in order: the id, a second label that several
// rows may share, the difficulty, the match words, the goal, the steps, the warnings, the state
// reached at the end, what to do next, the tools and a short summary. A step is its text, its
// tools and a tag for the area worked on, such as "edge" or "connector". The text {model} is
// stored as it is; neither lookup replaces it.
std::vector<CategoryKnowledge> buildCategories()
{
    // Rows are filled by position, so two swapped strings still compile. Adjacent string literals
    // join into one, which is how long sentences span lines; a comma lost between two list entries
    // would silently merge them. The tools at the end of a row are written by hand, not gathered
    // from its steps, so a change to a step's tools does not reach that list.
    std::vector<CategoryKnowledge> c;

    // The order of the steps carries the hazards: the charge goes below 25 % before heat comes
    // near the cell, the battery connector comes off before the display cables, and it goes back
    // last. The family names here are short and broad, so longer phrases in other rows take over:
    // "galaxy watch 5" scores 6 here for "galaxy" but 12 in the watch row. "galaxy z flip" stays
    // here, as "galaxy" beats the 4 of "flip" in the speaker row.
    c.push_back(
        {"phone",
         "phone",
         "Difficult",
         {"iphone",  "galaxy", "pixel",  "phone",  "oneplus", "xperia", "moto",
          "razr",    "nokia",  "huawei", "xiaomi", "redmi",   "htc",    "fairphone",
          "nothing", "poco",   "oppo",   "vivo",   "honor",   "lg"},
         "Open the {model} safely, disconnect the battery and reach the internal parts for repair.",
         {{"Power the {model} off completely, remove the SIM tray and discharge the battery below "
           "25 % so a "
           "damaged cell is less likely to ignite.",
           {"SIM eject tool"},
           "ports"},
          {"Remove any screws at the bottom edge next to the charging port and keep them in order "
           "on a "
           "magnetic mat.",
           {"Precision screwdriver set", "Magnetic mat"},
           "screws"},
          {"Warm the edge you will open (the screen on most iPhones, the back glass on most "
           "Android phones) "
           "with an iOpener or a hair dryer for about two minutes until it is hot to the touch but "
           "not "
           "painful.",
           {"iOpener or hair dryer"},
           "edge"},
          {"Lift the warmed panel with a suction handle and slide an opening pick into the gap; "
           "keep the pick "
           "shallow (about 3 mm) and work around the edge to cut the adhesive, leaving a few picks "
           "in place so "
           "it does not reseal.",
           {"Suction handle", "Opening picks"},
           "edge"},
          {"Open the panel like a book without stretching the cables that still join it to the "
           "phone, and "
           "prop it up.",
           {"Opening picks"},
           "back"},
          {"Remove the screws of the metal bracket over the battery connector and disconnect the "
           "battery "
           "first, prying straight up at the connector's edge with a spudger.",
           {"Precision screwdriver set", "Spudger"},
           "connector"},
          {"Disconnect the display or back-glass cables the same way and set the panel aside.",
           {"Spudger"},
           "connector"},
          {"Reach the part you came for; if it is the battery, pull the stretch-release adhesive "
           "tabs slowly "
           "at a low angle, or use a few drops of isopropyl alcohol under the cell to soften the "
           "glue.",
           {"Plastic card", "Isopropyl alcohol (90 %+)"},
           "battery"},
          {"Reassemble in reverse order: connect the battery last, test the phone before pressing "
           "new "
           "adhesive in place, then clamp the panel for a few minutes.",
           {"Replacement adhesive", "Spudger"},
           "reassembly"}},
         {kBatteryWarning[0],
          "Do not insert metal tools deep under the screen: the display cables and the battery sit "
          "right "
          "below the edge.",
          "Disconnect the battery before unplugging any other cable to avoid shorting the logic "
          "board."},
         "The panel is off, the battery is disconnected and the internal parts are reachable.",
         {"Replace the failed part and reconnect every cable before the battery.",
          "Test touch, cameras, speakers and charging before sealing the phone again.",
          "Apply fresh adhesive so the phone keeps some water resistance."},
         {"Precision screwdriver set", "iOpener or hair dryer", "Suction handle", "Opening picks",
          "Spudger", "Plastic card", "Magnetic mat"},
         "Phones are glued shut: heat softens the adhesive, a suction handle makes the first gap "
         "and thin "
         "picks cut the glue. The battery connector comes off before anything else."});

    // The two-word phrases keep tablets away from rows that know only half of the name: for
    // "galaxy tab s9", "galaxy" gives the phone row 6, "tab" gives 3 and "galaxy tab" gives 10, so
    // this row wins. Heating is repeated for each section because the glued area is large and
    // stiffens again while another side is being cut. An empty tool list, as in the first step,
    // means that the step needs no tool.
    c.push_back(
        {"tablet",
         "tablet",
         "Very difficult",
         {"ipad", "tab", "galaxy tab", "pixel tablet", "tablet", "surface pro", "surface go",
          "fire hd", "mediapad", "matepad"},
         "Remove the glued front glass of the {model} without cracking it and disconnect the "
         "battery.",
         {{"Power the {model} off and let the battery run below 25 %.", {}, "overview"},
          {"Heat one long edge of the screen evenly for several minutes; tablets have large glued "
           "areas, so "
           "re-heat each section before you cut it.",
           {"iOpener or hair dryer"},
           "edge"},
          {"Make a gap with a suction handle and insert a pick; cut the adhesive slowly, keeping "
           "the pick "
           "shallow near the home button, cameras and display cables.",
           {"Suction handle", "Opening picks"},
           "edge"},
          {"Work around the whole perimeter with several picks, adding heat whenever the glue "
           "stiffens. If "
           "the glass cracks, cover it with packing tape before continuing.",
           {"Opening picks", "Packing tape"},
           "edge"},
          {"Lift the screen from the side away from its cables and rest it on a stand without "
           "stretching "
           "them.",
           {"Suction handle"},
           "display"},
          {"Remove the cover over the battery connector and disconnect the battery first.",
           {"Precision screwdriver set", "Spudger"},
           "connector"},
          {"Disconnect the display cables and set the screen aside; do the repair you came for.",
           {"Spudger"},
           "connector"},
          {"Reassemble with new screen adhesive, reconnect the battery last and test before "
           "pressing the "
           "screen down for good.",
           {"Replacement adhesive"},
           "reassembly"}},
         {kBatteryWarning[0],
          "Tablet glass cracks easily when pried cold: heat it again as soon as the glue resists.",
          "Keep picks shallow near the display cables, which often run close to the edge."},
         "The screen is lifted, the battery is disconnected and the board is reachable.",
         {"Replace the failed part.", "Test touch and display before gluing.",
          "Let the new adhesive cure under light pressure."},
         {"iOpener or hair dryer", "Suction handle", "Opening picks", "Spudger",
          "Precision screwdriver set", "Packing tape", "Replacement adhesive"},
         "Tablets are opened through the glued screen: patient heat, many picks and shallow "
         "cuts."});

    // Both "e-reader" and "ereader" are listed because the lookup keeps hyphens. A name that mixes
    // families goes by the longer phrase: "kindle fire hd 8" scores 6 here for "kindle" but 7 in
    // the tablet row for "fire hd", so it gets the tablet guide. The cover is lifted with a check
    // for attached cables, and the warning about flexing is there because the panel stays in the
    // reader during the whole repair.
    c.push_back(
        {"ereader",
         "ereader",
         "Moderate",
         {"kindle", "kobo", "nook", "remarkable", "paperwhite", "oasis", "e-reader", "ereader"},
         "Open the {model}, disconnect its battery and reach the battery and board.",
         {{"Power the {model} off completely by holding the power button and choosing Shut down.",
           {},
           "buttons"},
          {"Warm the seam between the screen bezel and the back cover for a minute.",
           {"Hair dryer"},
           "edge"},
          {"Insert an opening pick at the bottom edge near the port and slide it along the seam to "
           "release "
           "the clips and adhesive.",
           {"Opening picks", "Plastic opening tool"},
           "edge"},
          {"Lift the back cover away, checking that no cable is attached to it.",
           {"Plastic opening tool"},
           "back"},
          {"Remove the screws holding the battery and disconnect the battery connector from the "
           "board.",
           {"Phillips #00 screwdriver", "Spudger"},
           "battery"},
          {"Replace the battery or reach the board, keeping the thin display flex cables "
           "untouched.",
           {"Spudger"},
           "board"},
          {"Reconnect the battery, snap the back cover on along the whole seam and test the "
           "reader.",
           {},
           "reassembly"}},
         {kBatteryWarning[0], "E-ink panels break when flexed: keep the reader flat on the mat."},
         "The back cover is off and the battery is disconnected.",
         {"Fit the new part and reconnect the battery.", "Charge fully before first use.",
          "Check the frontlight and touch layer."},
         {"Hair dryer", "Opening picks", "Plastic opening tool", "Phillips #00 screwdriver",
          "Spudger"},
         "E-readers are held by clips and some adhesive around the back cover; go slowly along the "
         "seam."});

    // The battery is disconnected right after the cover comes off, before the steps for storage,
    // memory and fan, so those parts are not handled on a powered board. "surface laptop" is
    // spelled out beside "laptop" and scores 14 instead of 6. The short "rog" matches only as a
    // whole word, and "legion" gives way to the longer "legion go" in the handheld row.
    c.push_back(
        {"laptop",
         "laptop",
         "Moderate",
         {"macbook",  "laptop",         "thinkpad",  "xps",     "notebook", "chromebook",
          "zenbook",  "vivobook",       "spectre",   "envy",    "pavilion", "inspiron",
          "latitude", "yoga",           "ideapad",   "legion",  "rog",      "predator",
          "aspire",   "surface laptop", "elitebook", "probook", "blade",    "framework"},
         "Remove the bottom cover of the {model}, disconnect the battery and reach the battery, "
         "storage, "
         "memory and fan.",
         {{"Shut the {model} down, unplug the charger and every cable, close the lid and turn it "
           "upside down "
           "on a soft mat.",
           {"Soft mat"},
           "overview"},
          {"Remove all bottom-cover screws and lay them out in their pattern; some may be of "
           "different "
           "lengths or hidden under rubber feet.",
           {"Precision screwdriver set", "Magnetic mat"},
           "screws"},
          {"Release the bottom cover's clips with a plastic opening tool or a pick, starting at a "
           "corner near "
           "the hinge, and lift it off.",
           {"Plastic opening tool", "Opening picks"},
           "edge"},
          {"Disconnect the battery connector from the motherboard first by pulling it straight "
           "back by its "
           "sides (not by the wires).",
           {"Spudger"},
           "connector"},
          {"Remove the battery screws and lift the battery out if you are replacing it.",
           {"Precision screwdriver set"},
           "battery"},
          {"Reach the SSD and memory: remove the SSD screw and slide the drive out at a shallow "
           "angle; "
           "release memory clips sideways.",
           {"Precision screwdriver set"},
           "storage"},
          {"Clean the fan and heatsink fins with short bursts of compressed air while holding the "
           "fan still.",
           {"Compressed air"},
           "fan"},
          {"Reconnect the battery, refit the cover so every clip engages, replace the screws in "
           "their places "
           "and test.",
           {"Precision screwdriver set"},
           "reassembly"}},
         {kBatteryWarning[0],
          "Never let the fan spin freely in compressed air: it can generate voltage and damage the "
          "bearing.",
          "Work on a static-safe mat and touch bare metal before handling memory or storage."},
         "The bottom cover is off, the battery is disconnected and the internals are reachable.",
         {"Replace or upgrade the part.", "Run a hardware diagnostic after reassembly.",
          "Recalibrate a new battery with one full charge cycle."},
         {"Precision screwdriver set", "Plastic opening tool", "Opening picks", "Spudger",
          "Compressed air", "Magnetic mat", "Soft mat"},
         "Laptops open from the bottom: screws (often of mixed lengths) plus clips. Disconnect the "
         "battery "
         "before touching anything on the board."});

    // "rog ally" and "legion go" must stay longer than the "rog" and "legion" of the laptop row,
    // or those handhelds would get a laptop guide: "legion go" scores 9 against 6. "switch oled"
    // also stays here, since "switch" has 6 characters and the "oled" of the tv row has 4. The
    // shell is checked for cables before it is lifted away because a battery or speaker lead may
    // join it to the board.
    c.push_back(
        {"handheld",
         "handheld",
         "Moderate",
         {"switch", "steam deck", "game boy", "gameboy", "psp", "vita", "rog ally", "legion go",
          "3ds", "ds", "gba", "game gear", "analogue pocket"},
         "Open the {model} and reach its battery, fan, storage and controls.",
         {{"Power the {model} off fully (not sleep), remove game cards and memory cards.",
           {},
           "overview"},
          {"Remove the back shell screws; handhelds often mix tri-point, Phillips and Torx screws "
           "of "
           "different lengths, so map them as you go.",
           {"Tri-point Y00 screwdriver", "Phillips #00 screwdriver", "Magnetic mat"},
           "screws"},
          {"Release the back shell with a plastic pick, starting at a shoulder button where the "
           "clips are "
           "easiest to reach.",
           {"Opening picks", "Plastic opening tool"},
           "edge"},
          {"Lift the shell carefully: check for cables (such as a battery or speaker lead) "
           "attached to it.",
           {"Plastic opening tool"},
           "back"},
          {"Remove the shield or heat spreader screws and disconnect the battery from the board.",
           {"Phillips #00 screwdriver", "Spudger"},
           "battery"},
          {"Reach the part: the fan lifts out after its screws and cable, the thumbsticks are held "
           "by a few "
           "screws and a ribbon cable.",
           {"Phillips #00 screwdriver", "Spudger"},
           "fan"},
          {"Reassemble in reverse, reconnect the battery last and test buttons, sticks and "
           "charging.",
           {},
           "reassembly"}},
         {kBatteryWarning[0],
          "Ribbon cables use small flip-up latches: open the latch before pulling a cable out."},
         "The back shell is off and the battery is disconnected.",
         {"Replace the worn part.", "Recalibrate the thumbsticks in the system settings.",
          "Refresh thermal paste if you lifted the heatsink."},
         {"Tri-point Y00 screwdriver", "Phillips #00 screwdriver", "Opening picks",
          "Plastic opening tool", "Spudger", "Magnetic mat"},
         "Handhelds are screwed shut with a mix of screw types, then held by clips; the battery "
         "connector "
         "sits under a shield."});

    // Written around the mains supply rather than a battery, so no step disconnects a cell. The
    // five-minute wait comes first, and the measurement stands before the step that lifts the
    // supply out, because waiting alone does not prove that an exposed capacitor is empty. The
    // supply itself stays closed throughout. Names such as "ps4" and "nes" have three letters and
    // match only as whole words.
    c.push_back(
        {"console",
         "console",
         "Moderate",
         {"playstation", "ps4", "ps5", "xbox", "wii", "gamecube", "series x", "series s", "nes",
          "snes", "n64", "dreamcast", "console"},
         "Open the {model} to clean the cooling system or replace the drive or power supply.",
         {{"Unplug the {model} from power and every cable and wait five minutes for the power "
           "supply to "
           "discharge.",
           {},
           "ports"},
          {"Remove the outer shells or side panels: some slide or pop off, others hide screws "
           "under "
           "stickers or rubber feet.",
           {"Plastic opening tool", "Torx T8 screwdriver", "Torx T10 screwdriver"},
           "edge"},
          {"Remove the screws holding the top casing and lift it off.",
           {"Torx T8 screwdriver", "Torx T10 screwdriver", "Phillips #1 screwdriver"},
           "screws"},
          {"Disconnect and remove the optical drive or storage if it is in the way.",
           {"Phillips #1 screwdriver"},
           "storage"},
          {"Leave the power supply closed. Where its capacitor is exposed (older models), check it "
           "with a multimeter set to DC volts and go on only when it reads below 1 V.",
           {"Multimeter"},
           "board"},
          {"Unplug the power supply's cable and lift the power supply out; do not open the power "
           "supply "
           "itself.",
           {"Phillips #1 screwdriver"},
           "board"},
          {"Remove the fan screws and connector, then clean the fan and heatsink fins with a brush "
           "and "
           "short bursts of compressed air.",
           {"Compressed air", "Soft brush"},
           "fan"},
          {"Reassemble in reverse and check that every connector is fully seated before powering "
           "on.",
           {},
           "reassembly"}},
         {"The power supply can hold a charge after unplugging: never open it and do not touch its "
          "components.",
          kCapacitorWarning, kHighVoltageWarning,
          "Warranty seals may void the warranty when broken; check before opening."},
         "The casing is open and the fan and heatsink are reachable.",
         {"Clean the fan and fins.", "Replace thermal paste if the console still runs hot.",
          "Test with a long gaming session."},
         {"Torx T8 screwdriver", "Torx T10 screwdriver", "Phillips #1 screwdriver",
          "Plastic opening tool", "Compressed air", "Soft brush", "Multimeter"},
         "Consoles come apart with screws (often Torx, some under stickers) and clipped panels. "
         "Leave the "
         "power supply closed."});

    // Controllers are often named together with their console, and the longer word settles it:
    // "xbox controller" scores 4 in the console row and 10 here. "joy-con", "joycon" and "joy con"
    // are separate entries because the lookup does not treat a hyphen, a space and nothing as
    // equal. "elite" also matches the start of "elitebook", but the laptop row lists that word in
    // full and wins with 9 against 5.
    c.push_back(
        {"controller",
         "controller",
         "Moderate",
         {"controller", "dualsense", "dualshock", "joy-con", "joycon", "joy con", "gamepad",
          "pro controller", "elite"},
         "Open the {model} to replace a drifting stick, a worn button or the battery.",
         {{"Turn the {model} off and unplug it; remove the battery pack if it is removable.",
           {},
           "overview"},
          {"Remove the shell screws (some hide under the grips or a label).",
           {"Phillips #00 screwdriver", "Torx T8 screwdriver"},
           "screws"},
          {"Split the two shell halves with an opening tool starting at the grips, releasing the "
           "clips one "
           "by one.",
           {"Plastic opening tool"},
           "edge"},
          {"Open the shell carefully: ribbon cables often join the halves. Release their latches "
           "before "
           "pulling.",
           {"Spudger"},
           "connector"},
          {"Disconnect the battery and lift it from its holder.", {"Spudger"}, "battery"},
          {"Remove the board screws to reach the thumbstick modules and buttons; soldered sticks "
           "need a "
           "soldering iron and desoldering braid.",
           {"Phillips #00 screwdriver", "Soldering iron"},
           "buttons"},
          {"Put the buttons and springs back in place, close the shell and test every input.",
           {},
           "reassembly"}},
         {kBatteryWarning[0],
          "Small springs and trigger parts jump out easily: open the shell over a tray."},
         "The shell is open and the sticks and battery are reachable.",
         {"Replace the part.", "Calibrate the sticks in the console settings."},
         {"Phillips #00 screwdriver", "Torx T8 screwdriver", "Plastic opening tool", "Spudger"},
         "Controllers are screwed and clipped; ribbon cables join the two halves."});

    // The charge of the flash capacitor outlasts the battery, so the guide waits at least 15
    // minutes before the first screw, and its warning stands ahead of the one about the battery.
    // The rear cover is lifted only a little at first because flex cables still join it to the
    // body. A brand word loses to a longer product word: "canon printer" scores 5 here and 7 in
    // the box row.
    c.push_back(
        {"camera",
         "camera",
         "Difficult",
         {"canon", "nikon", "eos", "fujifilm", "lumix", "gopro", "camera", "alpha", "dslr",
          "mirrorless", "insta360", "olympus", "pentax", "hero"},
         "Open the {model} to reach the main board, sensor area or battery door safely.",
         {{"Remove the battery, memory card and lens, and fit the body cap to keep dust off the "
           "sensor.",
           {"Body cap"},
           "ports"},
          {"Wait at least 15 minutes for the flash capacitor to discharge.", {}, "overview"},
          {"Remove the screws around the body (bottom, sides, under the rubber grips), mapping "
           "their "
           "positions.",
           {"JIS #000 screwdriver", "Magnetic mat"},
           "screws"},
          {"Lift the rear cover a little and disconnect the display and button flex cables before "
           "removing "
           "it.",
           {"Spudger", "Plastic opening tool"},
           "connector"},
          {"Discharge or avoid the flash capacitor; never touch its terminals.",
           {"Insulated gloves"},
           "board"},
          {"Reach the part you need, keeping fingers and tools away from the sensor and shutter.",
           {"Tweezers"},
           "camera"},
          {"Reassemble in reverse, reconnect every flex cable fully and test shooting and the "
           "display.",
           {},
           "reassembly"}},
         {"The flash capacitor can hold a painful, dangerous charge long after the battery is "
          "removed.",
          kBatteryWarning[0], "Never touch the sensor or shutter blades."},
         "The rear cover is off and the internal board is reachable.",
         {"Replace the part.", "Check autofocus and exposure after reassembly."},
         {"JIS #000 screwdriver", "Spudger", "Plastic opening tool", "Tweezers", "Magnetic mat",
          "Body cap"},
         "Cameras hide many small JIS screws under grips; the flash capacitor is the main "
         "hazard."});

    // The flight battery and the propellers come off before any screw, since a motor that starts
    // during the work would turn them; the first warning repeats this for readers who skip the
    // steps. The compass is calibrated after closing, once the parts and cables are in their final
    // places. "dji" has three letters and needs a whole word, while "mavic" also matches at the
    // start of a longer word.
    c.push_back(
        {"drone",
         "drone",
         "Moderate",
         {"dji", "mavic", "drone", "phantom", "avata", "quadcopter", "autel", "skydio"},
         "Open the {model} to replace a motor, arm or damaged shell part.",
         {{"Remove the flight battery and the propellers before any work.", {}, "overview"},
          {"Remove the screws on the bottom and the arms, mapping the different lengths.",
           {"Phillips #00 screwdriver", "Magnetic mat"},
           "screws"},
          {"Separate the shell halves with an opening tool, watching for the GPS and antenna "
           "cables.",
           {"Plastic opening tool"},
           "edge"},
          {"Disconnect the antenna and motor connectors gently by their plastic bodies.",
           {"Spudger", "Tweezers"},
           "connector"},
          {"Replace the part (arm, motor or board) and route the cables as they were.",
           {"Phillips #00 screwdriver"},
           "board"},
          {"Close the shell, refit propellers in the right orientation and calibrate the compass "
           "before "
           "flying.",
           {},
           "reassembly"}},
         {"Remove the battery and propellers before working: motors can spin up unexpectedly.",
          kBatteryWarning[0]},
         "The shell is open and the motors and board are reachable.",
         {"Calibrate the compass and IMU.", "Do a short hover test in open space."},
         {"Phillips #00 screwdriver", "Plastic opening tool", "Spudger", "Tweezers",
          "Magnetic mat"},
         "Drones come apart with small screws; antenna cables run through the arms."});

    // The display cables are short, so the screen is lifted just far enough to see them and is not
    // moved away until they are disconnected; a wide opening would tear them. "galaxy watch" and
    // "pixel watch" score 12 and 11, well above the 6 and 5 that "galaxy" and "pixel" give the
    // phone row. The plain "watch" covers names without a listed family.
    c.push_back(
        {"watch",
         "watch",
         "Very difficult",
         {"watch", "fitbit", "garmin", "band", "galaxy watch", "pixel watch", "versa", "forerunner",
          "fenix"},
         "Open the {model} to replace the battery or screen without tearing the display cables.",
         {{"Turn the {model} off, remove the band and place it screen up on a soft mat.",
           {"Soft mat"},
           "overview"},
          {"Heat the screen edge gently for about a minute.", {"Hair dryer"}, "edge"},
          {"Insert a thin blade or pick into the gap between screen and case and cut the adhesive "
           "with "
           "minimal depth.",
           {"Thin blade", "Opening picks"},
           "edge"},
          {"Lift the screen slightly, just enough to see the cables; they are short.",
           {"Tweezers"},
           "display"},
          {"Disconnect the battery first, then the display cables.",
           {"Spudger", "Tweezers"},
           "connector"},
          {"Lift the battery from its adhesive with a plastic tool.",
           {"Plastic opening tool"},
           "battery"},
          {"Fit the new part, reconnect, apply new adhesive and press the screen for several "
           "minutes.",
           {"Replacement adhesive"},
           "reassembly"}},
         {kBatteryWarning[0], "Watch display cables are very short: never open the screen fully."},
         "The screen is lifted and the battery is disconnected.",
         {"Test touch, heart-rate sensor and charging.",
          "Do not swim until new adhesive has cured."},
         {"Hair dryer", "Thin blade", "Opening picks", "Tweezers", "Spudger",
          "Plastic opening tool"},
         "Watches are glued: heat, a thin blade and very little depth; the cables are short."});

    // The guide opens the charging case, not the earbuds, which are taken out in the first step.
    // The case is run flat beforehand because the seam is heated and cut close to the cell. The
    // battery leads are handled one at a time, as a metal cutter across both would short it.
    // "galaxy buds" scores 11 and so beats the 6 of "galaxy" in the phone row.
    c.push_back(
        {"earbuds",
         "earbuds",
         "Very difficult",
         {"airpods", "buds", "galaxy buds", "pixel buds", "earbuds", "earphones", "beats fit",
          "freebuds", "jabra"},
         "Open the {model} charging case to reach its battery and board.",
         {{"Let the {model} case run flat and remove the earbuds.", {}, "overview"},
          {"Heat the seam of the case shell evenly.", {"Hair dryer"}, "edge"},
          {"Cut or pry along the glued seam with a thin blade, keeping the blade shallow.",
           {"Thin blade"},
           "edge"},
          {"Separate the shell halves and find the battery connector or solder tabs.",
           {"Plastic opening tool"},
           "back"},
          {"Disconnect or desolder the battery, never cutting both leads at once.",
           {"Soldering iron", "Tweezers"},
           "battery"},
          {"Fit the new battery, check polarity, close the shell with adhesive and test charging.",
           {"Replacement adhesive"},
           "reassembly"}},
         {kBatteryWarning[0],
          "Cutting both battery leads at once with metal cutters shorts the cell."},
         "The case is open and the battery is isolated.",
         {"Test charging of both buds.", "Recycle the old battery properly."},
         {"Hair dryer", "Thin blade", "Plastic opening tool", "Soldering iron", "Tweezers"},
         "Earbud cases are glued shut and usually have to be cut open; the batteries are tiny but "
         "hazardous."});

    // "headset" stands here and in the vr row. Equal lengths keep the earlier row, so a name whose
    // longest match is "headset" gets this guide, and moving this row below vr would reverse that.
    // "bose quietcomfort" belongs here because "quietcomfort" has 12 characters against the 4 of
    // "bose" in the speaker row. The ear pad comes off first since it covers the screws.
    c.push_back(
        {"headphones",
         "headphones",
         "Moderate",
         {"headphones", "headset", "wh-1000", "quietcomfort", "studio", "momentum", "over-ear",
          "on-ear"},
         "Open an ear cup of the {model} to replace the battery, ear pads or a broken wire.",
         {{"Switch the {model} off and unplug any cable.", {}, "overview"},
          {"Pull or twist off the ear pad to expose the screws under it.",
           {"Plastic opening tool"},
           "edge"},
          {"Remove the screws holding the ear cup's inner baffle.",
           {"Phillips #00 screwdriver"},
           "screws"},
          {"Lift the baffle carefully, watching the driver and its cables.",
           {"Spudger"},
           "speaker"},
          {"Disconnect the battery or repair the cable, then close the ear cup and refit the pad.",
           {"Spudger", "Soldering iron"},
           "battery"},
          {"Test playback, noise cancelling and charging.", {}, "reassembly"}},
         {kBatteryWarning[0], "Driver membranes tear easily: never touch them."},
         "The ear cup is open and the battery is reachable.",
         {"Fit new ear pads.", "Pair and update the firmware."},
         {"Plastic opening tool", "Phillips #00 screwdriver", "Spudger", "Soldering iron"},
         "Headphones open under the ear pads; the screws hide behind the padding."});

    // "echo" has 4 characters and yields to "echo dot" with 8 in the round row, while other names
    // with "echo" stay here. "flip" wins for "jbl flip 6", where the other match is the 3 of "jbl"
    // in this same row. The seals appear in the last step, in the warnings and in the follow-up
    // advice because the speaker loses its protection from water when they sit wrong.
    c.push_back(
        {"speaker",
         "speaker",
         "Moderate",
         {"speaker", "jbl", "sonos", "boom", "soundlink", "homepod", "echo", "flip", "bose"},
         "Open the {model} to replace its battery or charging port.",
         {{"Turn the {model} off and unplug it.", {}, "overview"},
          {"Remove the end caps or rubber pieces to reach the screws below.",
           {"Plastic opening tool"},
           "edge"},
          {"Remove the screws and slide or lift the grille or housing off.",
           {"Phillips #1 screwdriver", "Torx T6 screwdriver"},
           "screws"},
          {"Disconnect the battery and the speaker driver cables.", {"Spudger"}, "connector"},
          {"Replace the battery or port board.", {"Phillips #1 screwdriver"}, "battery"},
          {"Reassemble, making sure the seals sit right to keep water out, and test.",
           {},
           "reassembly"}},
         {kBatteryWarning[0], "Waterproof seals must go back exactly as they were."},
         "The housing is open and the battery is disconnected.",
         {"Test charging and sound.", "Check water sealing before exposing it to water."},
         {"Plastic opening tool", "Phillips #1 screwdriver", "Torx T6 screwdriver", "Spudger"},
         "Speakers hide screws under end caps and grilles; seals keep them waterproof."});

    // After the wait of at least 15 minutes the capacitor is still measured, and no board is
    // touched until it reads below 1 V. The boards are identified and photographed before that,
    // which needs no contact. "tv" scores just 2, so almost any other match beats it: "fire tv"
    // goes to the box row with 7. "lg oled tv" stays here because "oled" scores 4 against the 2 of
    // "lg" in the phone row.
    c.push_back(
        {"tv",
         "tv",
         "Difficult",
         {"tv", "television", "monitor", "oled", "qled", "bravia", "display"},
         "Open the back of the {model} to reach the power supply and main boards.",
         {{"Unplug the {model} and wait at least 15 minutes for the power supply to discharge.",
           {},
           "ports"},
          {"Lay it screen down on a soft, flat surface and remove the stand.",
           {"Soft mat"},
           "overview"},
          {"Remove all screws on the back cover.", {"Phillips #2 screwdriver"}, "screws"},
          {"Lift the back cover off, releasing clips gently.", {"Plastic opening tool"}, "back"},
          {"Identify the power board and main board; photograph all cable positions.", {}, "board"},
          {"Without touching the power board, check its largest capacitor with a multimeter set to "
           "DC volts, probing the two leads with insulated probes; go on only when it reads below "
           "1 V.",
           {"Multimeter", "Insulated gloves"},
           "board"},
          {"Disconnect and replace the faulty board, touching only its edges.",
           {"Phillips #2 screwdriver"},
           "board"},
          {"Refit the cover and test.", {}, "reassembly"}},
         {kTechnicianWarning, kCapacitorWarning, kHighVoltageWarning,
          "Panels crack under point pressure: keep the screen flat on a soft surface."},
         "The back cover is off and the boards are reachable.",
         {"Test all inputs.", "Check the backlight for uneven areas."},
         {"Phillips #2 screwdriver", "Plastic opening tool", "Soft mat", "Multimeter",
          "Insulated gloves"},
         "TVs open from the back with many screws; the power board holds charge."});

    // "psvr" has four letters, so it also matches the start of "psvr2" and newer names need no
    // entry of their own. "headset" loses the tie with the headphones row, so the family names,
    // such as "oculus" or "vision pro", are what lead here: "vision pro headset" scores 10 against
    // 7. The battery is unplugged before the other cables so that none of them is pulled while the
    // board has power.
    c.push_back(
        {"vr",
         "vr",
         "Moderate",
         {"quest", "oculus", "vive", "index", "psvr", "pico", "vision pro", "headset"},
         "Open the {model} to reach its battery, fan and main board.",
         {{"Power the {model} off and remove the face interface and strap.", {}, "overview"},
          {"Pry off the front cover with opening picks around the edge.",
           {"Opening picks"},
           "edge"},
          {"Remove the screws under the cover.", {"Phillips #00 screwdriver"}, "screws"},
          {"Disconnect the battery before any other cable.", {"Spudger"}, "connector"},
          {"Reach the fan or board, keeping fingers off the lenses.", {"Tweezers"}, "fan"},
          {"Reassemble and test tracking.", {}, "reassembly"}},
         {kBatteryWarning[0], "Lenses scratch easily: cover them while working."},
         "The front cover is off and the battery is disconnected.",
         {"Recalibrate tracking after reassembly."},
         {"Opening picks", "Phillips #00 screwdriver", "Spudger", "Tweezers"},
         "Headsets open from the front cover; protect the lenses."});

    // Covers robot vacuums and thermostats with one guide, which is why its steps name parts
    // loosely. "echo dot" is listed here so that its 8 characters beat the "echo" of the speaker
    // row. The side and main brushes come off before the bottom screws, and the battery is
    // unplugged as soon as the cover is lifted.
    c.push_back(
        {"round",
         "round",
         "Moderate",
         {"roomba", "roborock", "vacuum", "robot", "nest", "thermostat", "echo dot", "eufy",
          "deebot"},
         "Open the {model} to replace its battery, brushes or a drive module.",
         {{"Switch the {model} off and remove the battery if it is accessible from below.",
           {},
           "overview"},
          {"Turn it over and remove the side brush and main brush.",
           {"Phillips #1 screwdriver"},
           "buttons"},
          {"Remove the bottom screws.", {"Phillips #1 screwdriver", "Magnetic mat"}, "screws"},
          {"Lift the cover and disconnect the battery.", {"Spudger"}, "battery"},
          {"Replace the worn part or module.", {"Phillips #1 screwdriver"}, "board"},
          {"Reassemble and run a test clean.", {}, "reassembly"}},
         {kBatteryWarning[0]},
         "The bottom is open and the battery is out.",
         {"Clean sensors.", "Run a test cycle."},
         {"Phillips #1 screwdriver", "Spudger", "Magnetic mat"},
         "Round home devices open from the bottom with Phillips screws."});

    // The pack is removed and its terminals are taped before the first screw, so that the trigger
    // cannot start the motor and loose metal cannot bridge the contacts. The wiring is
    // photographed before the switch or motor is lifted because wires that are routed differently
    // can be pinched by the closing halves. "saw" has three letters and needs a whole word: "saw"
    // matches, "chainsaw" and "saws" do not.
    c.push_back(
        {"tool",
         "tool",
         "Moderate",
         {"drill", "dewalt", "makita", "milwaukee", "ryobi", "bosch", "impact", "saw", "driver"},
         "Open the {model} to replace a worn trigger switch, carbon brushes or chuck.",
         {{"Remove the battery pack from the {model} and cover the pack's terminals with "
           "insulating tape.",
           {"Insulating tape"},
           "overview"},
          {"Remove the housing screws and keep them in order.",
           {"Torx T10 screwdriver", "Magnetic mat"},
           "screws"},
          {"Separate the clamshell halves, noting the routing of wires and the position of "
           "springs.",
           {"Plastic opening tool"},
           "back"},
          {"Photograph the wiring, then lift out the trigger switch or the motor assembly.",
           {"Needle-nose pliers"},
           "buttons"},
          {"Replace the worn part: the trigger switch, the carbon brushes of a brushed motor (a "
           "brushless motor has none), or the chuck.",
           {"Needle-nose pliers"},
           "board"},
          {"Route the wires exactly as before, close the housing and test at low speed before "
           "refitting the pack for work.",
           {},
           "reassembly"}},
         {"Always remove the lithium-ion battery pack before opening a power tool, and never short "
          "or pry at its terminals.",
          kBatteryWarning[0], "Route the wires exactly as they were so they are not pinched."},
         "The housing is open and the motor and switch are reachable.",
         {"Test at low speed first.", "Charge the pack on its own charger only."},
         {"Torx T10 screwdriver", "Plastic opening tool", "Needle-nose pliers", "Insulating tape",
          "Magnetic mat"},
         "Power tools are clamshells held by Torx screws."});

    // A short guide for simple housings, and the last row that can be found through match words.
    // "fire tv" is listed to keep streaming boxes out of the tv row, with 7 characters against the
    // 2 of "tv". Short entries such as "ssd", "gpu" and "nas" give way easily: "laptop ssd" scores
    // 3 here and 6 in the laptop row. The warning about capacitors is worded for readers whose
    // device runs on mains.
    c.push_back(
        {"box",
         "box",
         "Easy",
         {"router",     "hard drive", "ssd",        "power bank", "anker",    "gpu",
          "rtx",        "radeon",     "printer",    "epson",      "breville", "blender",
          "toaster",    "coffee",     "kettle",     "modem",      "nas",      "fire tv",
          "chromecast", "roku",       "calculator", "keyboard",   "mouse",    "logitech"},
         "Open the {model} to reach its board and replace the failed part.",
         {{"Unplug the {model} and remove any batteries.", {}, "ports"},
          {"Look for screws under feet, labels and covers; remove them.",
           {"Phillips #1 screwdriver", "Magnetic mat"},
           "screws"},
          {"Release the housing clips with an opening tool.", {"Plastic opening tool"}, "edge"},
          {"Lift the cover and photograph the cable routing.", {}, "back"},
          {"Disconnect and replace the faulty part.", {"Spudger"}, "board"},
          {"Reassemble and test.", {}, "reassembly"}},
         {"Unplug mains-powered devices and wait before opening: capacitors can hold a charge.",
          kBatteryWarning[0]},
         "The housing is open and the board is reachable.",
         {"Test the device fully before regular use."},
         {"Phillips #1 screwdriver", "Plastic opening tool", "Spudger", "Magnetic mat"},
         "Most boxes open with screws hidden under feet or labels, then clips."});

    // The templates below are chosen by the device's kind only (no match words), so the coach's
    // answers, which pick a template by the words of a title, stay as they were.
    c.push_back(
        {"battery_pack",
         "box",
         "Very difficult",
         {},
         "Open the housing of the {model} to inspect its cells, battery management board and "
         "connector without shorting the pack.",
         {{"Take the {model} off the bike, tool or charger and check it for swelling, cracks, heat "
           "or a sweet smell; if you find any, stop and take it to a battery recycler.",
           {},
           "overview"},
          {"Let the pack rest at a low state of charge (about 30 %) and work on a non-flammable "
           "surface with a bucket of sand within reach.",
           {"Fire-resistant mat"},
           "overview"},
          {"Cover the pack's terminals with insulating tape so that nothing can bridge them while "
           "you work.",
           {"Kapton tape"},
           "connector"},
          {"Remove the housing screws (often security Torx) and keep them in order.",
           {"Security Torx bit set", "Magnetic mat"},
           "screws"},
          {"Ease the housing apart with plastic tools only; never pry near the cells or their "
           "leads.",
           {"Plastic opening tool"},
           "edge"},
          {"Measure the pack and each cell group with a multimeter, one point at a time with "
           "insulated probes; groups that differ by more than 0.1 V mean a failing pack.",
           {"Multimeter", "Insulated gloves"},
           "battery"},
          {"Inspect the battery management board and the connector. Replace only a damaged "
           "connector or fuse: new cells need spot welding and balancing, which belong to a "
           "battery specialist.",
           {"Insulated screwdriver"},
           "board"},
          {"Close the housing with its seals in place, remove the tape from the terminals and "
           "supervise the first charge.",
           {},
           "reassembly"}},
         {kBatteryWarning[0],
          "A large lithium-ion pack stores enough energy to start a fire or weld a tool: never "
          "short its terminals or cell leads, and use insulated tools only.",
          "Do not open a swollen, dented or hot pack: take it to a battery recycler."},
         "The housing is open, the terminals are insulated and the condition of the cells is "
         "measured.",
         {"Recycle a failing pack at a battery collection point.",
          "Supervise the first charge after any repair."},
         {"Security Torx bit set", "Plastic opening tool", "Multimeter", "Insulated gloves",
          "Kapton tape", "Fire-resistant mat", "Magnetic mat", "Insulated screwdriver"},
         "Battery packs are screwed or glued housings around welded cells: insulate the terminals "
         "first and never pry near the cells."});

    // Steps 3 to 5 must keep their order: find the capacitor, discharge it, then measure it, since
    // the meter is what shows that the discharge worked. The guide asks for 0 V here, while the
    // tv, psu and mains rows accept a reading below 1 V. The row brings its own capacitor warning
    // in place of kCapacitorWarning because the charge can be lethal for days. The door switches
    // are tested before the cover closes, while they can still be reached.
    c.push_back(
        {"microwave",
         "box",
         "Very difficult",
         {},
         "Open the outer cover of the {model} to replace a door switch, fuse or turntable motor "
         "without touching the high-voltage circuit.",
         {{"Unplug the {model} and leave it unplugged for at least an hour; never run it with the "
           "cover off.",
           {},
           "ports"},
          {"Remove the outer cover screws at the back and sides and slide the cover off.",
           {"Phillips #2 screwdriver", "Magnetic mat"},
           "screws"},
          {"Find the high-voltage capacitor beside the transformer without touching it, the "
           "transformer or the magnetron.",
           {},
           "board"},
          {"Wearing insulated gloves, discharge the capacitor with an insulated discharge tool: "
           "across its two terminals, then each terminal to the metal chassis.",
           {"Capacitor discharge tool", "Insulated gloves"},
           "board"},
          {"Check the capacitor with a multimeter on its highest DC volts range: go on only when "
           "it "
           "reads 0 V across its terminals.",
           {"Multimeter"},
           "board"},
          {"Replace the faulty door switch, fuse or turntable motor, photographing every wire "
           "first.",
           {"Needle-nose pliers", "Phillips #2 screwdriver"},
           "board"},
          {"Refit every wire and the earth strap exactly, close the cover with all its screws and "
           "test with a cup of water inside.",
           {"Phillips #2 screwdriver"},
           "reassembly"}},
         {kTechnicianWarning,
          "The high-voltage capacitor of a microwave can hold a lethal charge for days after "
          "unplugging: discharge it and check it with a meter before touching anything.",
          kHighVoltageWarning,
          "Never run the oven with the cover off: the magnetron makes high voltage and microwave "
          "radiation."},
         "The cover is off, the capacitor reads 0 V and the faulty part is reachable.",
         {"Test the door switches with the meter before closing the cover.",
          "Check that the door seals before regular use."},
         {"Phillips #2 screwdriver", "Capacitor discharge tool", "Insulated gloves", "Multimeter",
          "Needle-nose pliers", "Magnetic mat"},
         "Microwaves open by the outer cover; the capacitor beside the transformer must be "
         "discharged and measured before anything else."});

    // The capacitor is drained twice over, by the power button after unplugging and by the wait of
    // at least 15 minutes, and is then measured before the fan or the board is touched. The repair
    // is limited to the fan and an inspection: a damaged board means replacing the unit. The three
    // shared warnings are enough here, so the row adds none of its own.
    c.push_back(
        {"psu",
         "box",
         "Very difficult",
         {},
         "Open the {model} to replace its fan or inspect it for damage without touching its "
         "charged capacitors.",
         {{"Switch the {model} off, unplug it and press the power button of the computer to drain "
           "it; then wait at least 15 minutes.",
           {},
           "ports"},
          {"Take the {model} out of the computer and remove its cover screws (a broken warranty "
           "seal may void the warranty).",
           {"Phillips #2 screwdriver", "Magnetic mat"},
           "screws"},
          {"Lift the cover without touching the board, and find the large primary capacitor near "
           "the mains input.",
           {},
           "back"},
          {"Check the primary capacitor with a multimeter set to DC volts, probing its two leads "
           "with insulated probes; go on only when it reads below 1 V.",
           {"Multimeter", "Insulated gloves"},
           "board"},
          {"Replace the fan (unplug or desolder its two wires) or look for bulging capacitors and "
           "burnt parts; a damaged board is not worth repairing.",
           {"Soldering iron", "Phillips #2 screwdriver"},
           "fan"},
          {"Close the cover with every screw and the earth connection in place before plugging it "
           "in again.",
           {"Phillips #2 screwdriver"},
           "reassembly"}},
         {kTechnicianWarning, kCapacitorWarning, kHighVoltageWarning},
         "The cover is off and the primary capacitor reads below 1 V.",
         {"Test the supply with a PSU tester before putting it back in the computer.",
          "Replace a supply with bulging capacitors rather than repairing it."},
         {"Phillips #2 screwdriver", "Multimeter", "Insulated gloves", "Soldering iron",
          "Magnetic mat"},
         "Power supplies hold their primary capacitor's charge: measure it before touching the "
         "board."});

    // The set stores charge in two separate places, so there are two checks: the anode is
    // discharged through the chassis, and the filter capacitor is then measured on its own. Doing
    // one does not make the other needless. With no match words, a name such as "crt monitor"
    // reaches the tv row through "monitor" in categoryForDevice, and this row is found through
    // categoryById("crt"). Its second label is "tv", not "box".
    c.push_back(
        {"crt",
         "tv",
         "Very difficult",
         {},
         "Open the back of the {model} to reach its boards without touching the tube's anode.",
         {{"Unplug the {model} and leave it unplugged for at least a day.", {}, "ports"},
          {"Lay it face down on a padded surface and remove the screws of the back shell.",
           {"Phillips #2 screwdriver", "Soft mat"},
           "screws"},
          {"Lift the back shell straight off without touching the tube's neck, the flyback "
           "transformer or the anode cap.",
           {},
           "back"},
          {"Discharge the anode: clip a grounded discharge probe to the chassis ground and slide "
           "it under the anode cap, keeping one hand behind your back.",
           {"CRT discharge probe", "Insulated gloves"},
           "board"},
          {"Check the main filter capacitor of the power section with a multimeter set to DC "
           "volts; go on only when it reads below 1 V.",
           {"Multimeter"},
           "board"},
          {"Do the repair on the boards only, touching them by their edges.",
           {"Soldering iron"},
           "board"},
          {"Refit the back shell with every screw before plugging the set in again.",
           {"Phillips #2 screwdriver"},
           "reassembly"}},
         {kTechnicianWarning,
          "The tube's anode holds tens of thousands of volts for weeks after unplugging: discharge "
          "it with a grounded probe, and never touch the anode cap or the flyback.",
          kCapacitorWarning, kHighVoltageWarning,
          "The tube can implode when its neck is knocked: never lift the set by it."},
         "The back shell is off, the anode is discharged and the boards are reachable.",
         {"Let a technician adjust focus and convergence.",
          "Take a broken tube to an electronics recycler."},
         {"Phillips #2 screwdriver", "CRT discharge probe", "Insulated gloves", "Multimeter",
          "Soldering iron", "Soft mat"},
         "CRTs open from the back; the anode and the flyback hold lethal voltages long after "
         "unplugging."});

    // Follows the box guide but adds two steps before the repair: finding the power section
    // without touching it, and measuring its largest capacitor. The wait of at least 10 minutes
    // comes first and does not replace the measurement. Earth wires are named in the last step and
    // in the warnings because a housing left without one can become live while the device still
    // seems to work.
    c.push_back(
        {"mains",
         "box",
         "Difficult",
         {},
         "Open the {model} to reach the faulty part without touching its power supply while it can "
         "hold a charge.",
         {{"Unplug the {model}, remove any batteries and wait at least 10 minutes for its power "
           "supply to drain.",
           {},
           "ports"},
          {"Look for screws under feet, labels and covers; remove them and keep them in order.",
           {"Phillips #1 screwdriver", "Magnetic mat"},
           "screws"},
          {"Release the housing clips with an opening tool and lift the cover, watching for "
           "cables attached to it.",
           {"Plastic opening tool"},
           "edge"},
          {"Find the power-supply section (the mains cable leads to it) and touch nothing there "
           "yet.",
           {},
           "board"},
          {"Check the largest capacitor of the power supply with a multimeter set to DC volts, "
           "probing its two leads with insulated probes; go on only when it reads below 1 V.",
           {"Multimeter", "Insulated gloves"},
           "board"},
          {"Photograph the cable routing, then disconnect and replace the faulty part, holding "
           "boards by their edges.",
           {"Spudger"},
           "board"},
          {"Reassemble with every screw and earth wire back in place, and test the device before "
           "regular use.",
           {},
           "reassembly"}},
         {kCapacitorWarning, kHighVoltageWarning,
          "Reconnect every earth (ground) wire: a missing one can make the housing live."},
         "The housing is open, the power supply is discharged and the faulty part is reachable.",
         {"Test the device fully before regular use.",
          "Have a technician check the earth connection if you are unsure."},
         {"Phillips #1 screwdriver", "Plastic opening tool", "Spudger", "Multimeter",
          "Insulated gloves", "Magnetic mat"},
         "Mains devices hide screws under feet and labels; measure the power supply's capacitor "
         "before touching the board."});

    // Must stay the last row: categoryById and categoryForDevice both fall back to back(), so a
    // row added after this one would become the answer for unknown ids and unmatched names. Its
    // steps cover a battery, a mains supply, clips and glue alike, because nothing is known about
    // the device at that point. New categories belong above it.
    c.push_back({"generic",
                 "box",
                 "Moderate",
                 {},
                 "Open the {model} safely and reach the part that needs repair.",
                 {{"Power the {model} off, unplug it and remove any batteries you can reach.",
                   {},
                   "overview"},
                  {"Find and remove the visible screws, including any under feet or labels.",
                   {"Precision screwdriver set", "Magnetic mat"},
                   "screws"},
                  {"Release clips or glued seams with an opening tool; warm glued seams first.",
                   {"Plastic opening tool", "Hair dryer"},
                   "edge"},
                  {"Open the housing slowly, checking for cables attached to the cover.",
                   {"Plastic opening tool"},
                   "back"},
                  {"Disconnect the battery or power connector before anything else.",
                   {"Spudger"},
                   "connector"},
                  {"Replace the failed part.", {"Precision screwdriver set"}, "board"},
                  {"Reassemble in reverse order and test.", {}, "reassembly"}},
                 {kBatteryWarning[0], "Unplug mains-powered devices before opening them."},
                 "The housing is open and power is disconnected.",
                 {"Test the device.", "Recycle replaced batteries."},
                 {"Precision screwdriver set", "Plastic opening tool", "Hair dryer", "Spudger",
                  "Magnetic mat"},
                 "Start with screws, then clips or glue; disconnect power first."});
    return c;
}

} // namespace

// The reference stays valid for the life of the program and the rows never change after they are
// built, so callers may keep references to a row, as the two lookups below hand them out.
const std::vector<CategoryKnowledge>& coachCategories()
{
    // Built on the first call and only once, even if several threads arrive together. The delay
    // also lets kBatteryWarning be filled before the rows copy from it, as long as the first call
    // comes after start-up.
    static const std::vector<CategoryKnowledge> categories = buildCategories();
    return categories;
}

// An exact, case-sensitive search by id, and the way to reach the rows without match words: "psu"
// finds its row, "PSU" gets the fallback. It does not report a miss, so a mistyped id shows up
// only as the generic guide.
const CategoryKnowledge& categoryById(std::string_view id)
{
    for (const auto& category : coachCategories()) {
        // The first row with the id wins, so a second row with the same id would never be
        // returned.
        if (category.id == id)
            return category;
    }
    // Also the path for "generic" itself if its row were renamed, since the fallback goes by
    // position and not by id. The table always has rows, so back() is valid.
    return coachCategories().back();
}

// Scores each match word found in the name by its length and returns the row of the longest one,
// since a longer phrase says more about the device. For "pixel tablet", "pixel" first gives the
// phone row 5, then "pixel tablet" gives the tablet row 12 and replaces it. Where the phrase
// stands in the name does not matter. An empty name matches nothing and gets the generic row.
const CategoryKnowledge& categoryForDevice(std::string_view deviceName)
{
    // The added spaces let the first and last words be found like those in the middle: "PS5"
    // becomes " ps5 ", which contains the needle " ps5 ". Match words are written in lower case
    // with single spaces, so the name is brought to the same form; an upper-case match word would
    // never be found.
    const std::string name = " " + collapseSpaces(toLowerAscii(deviceName)) + " ";
    // Starts at the fallback, so the pointer is never null and no separate case for a name without
    // a match is needed.
    const CategoryKnowledge* best = &coachCategories().back();
    // Zero lets the first match of any length replace the fallback.
    size_t bestLength = 0;
    for (const auto& category : coachCategories()) {
        for (const auto& word : category.matchWords) {
            // Whole words only ("tab" must not match "stable"); the longest matching phrase wins.
            const std::string needle = " " + word + " ";
            // The second test accepts a word of four or more characters at the start of a longer
            // one, so "laptop" is found in "laptops" and "wh-1000" in "wh-1000xm4". The space in
            // front still keeps it from matching inside a word. Shorter entries need a space on
            // both sides, because two or three letters begin too many unrelated words: "tab" does
            // not match "table".
            const bool found = name.find(needle) != std::string::npos ||
                               (word.size() >= 4 && name.find(" " + word) != std::string::npos);
            // The comparison is strict, so on equal lengths the row that comes first in the table
            // stays. Length counts the spaces and hyphens of a phrase too: "echo dot" has 8 and
            // beats "echo" with 4, whichever of their rows is visited first.
            if (found && word.size() > bestLength) {
                best = &category;
                // Kept together with the row it belongs to; if one were updated without the other,
                // later words would be measured against the wrong length.
                bestLength = word.size();
            }
        }
    }
    // Points into the static table, so the reference outlives this call and the local name string.
    return *best;
}

} // namespace torv::backend
