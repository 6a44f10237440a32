#pragma once
#include "service/term_matcher.h"

namespace torv::backend {

// What the safety gate recognises in a question. Each is a row per language in the table; the
// gate's rules combine them (a weak damage word only counts near a battery, a capacitor only
// in a mains device or with a discharge, "hot" only when something is getting hot by itself).
enum class SafetyConcept : int {
    Battery,         // battery, cell, Akku, batería, ogniwo
    DamageStrong,    // swollen, bulging, puffy: a battery word on its own
    DamageWeak,      // dented, punctured, bent, leaking: damage to whatever is named
    HotState,        // hot, very warm
    SelfHeating,     // getting hot, heating up, in my hand, by itself
    HeatAction,      // heat, heat gun, hair dryer, how hot, temperature: heat as a tool
    ThermalEvent,    // smoke, smell, hissing, sparks, melting
    SolventSmell,    // flux, solder, isopropyl alcohol, glue: what smells during normal work
    Fire,            // fire, flames, burning
    FireRisk,        // "can it catch fire?": a question about a risk, not a fire
    Capacitor,       // capacitor, Kondensator, condensateur
    CapacitorAction, // discharge, short, bridge, touch
    Flash,           // camera flash
    HighVoltage,     // mains, high voltage, CRT, microwave, electric shock
    PowerSupply,     // power supply, PSU, power board, inverter
    MainsDevice,     // TV, monitor, charger, oven: plugged into the wall
    OpenUp,          // open, take apart, repair
    LiveWork,        // touch, inside, measure, solder
    Powered,         // plugged in, while on, under voltage
    Defeat,          // bypass, disable, bridge, remove, without
    Protection,      // protection circuit, BMS, fuse, interlock, thermal cut-off
    Substitute,      // bigger, higher rated, wire, foil, instead
    Replace,         // replace, same rating, new one
    Charge,          // charge, plug in, switch on, use
    Handling,        // pry, force, pull, continue, remove, throw away, is it safe
    FollowUp,        // what if, and then, anyway: refers to the turn before
    OtherPart,       // screen, screw, frame, camera: a subject that is not the battery
    Workload,        // gaming, thermal paste, fan: why a device runs warm, not a cell fault
    Harmless,        // phrases that hide words: "fire tv", "screen protector", "safety glasses"
};

// Concepts whose English words are matched in a question of any language: technical terms
// people write in English whatever they speak ("BMS", "PSU", "battery", "flyback").
ConceptSet internationalSafetyConcepts();

const TermMatcher& safetyTermMatcher();
const std::vector<TermRow>& safetyTermRows();

} // namespace torv::backend
