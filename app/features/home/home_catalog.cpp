/*
 * Holds the home screen's fixed content and decides how many columns the popular grid gets. Each
 * table is built on the first call of its function and handed out by const reference, so callers
 * share one copy. The column choice depends on the width alone and keeps no state.
 */
#include "features/home/home_catalog.h"

namespace torv {

using namespace Qt::StringLiterals;
const QStringList& exampleModels()
{
    // A function-local static is initialised once, on the first call; if several threads arrive
    // together, C++ makes the others wait. It lives until the program ends, so the returned
    // reference stays valid after the call. The two tables below work the same way.
    static const QStringList models{u"iPhone 17 Pro Max"_s, u"Galaxy S25 Ultra"_s,
                                    u"MacBook Air M3"_s,    u"Kindle Paperwhite"_s,
                                    u"Nintendo Switch"_s,   u"Steam Deck"_s};
    return models;
}
// Each row gives label, search term, subtitle and glyph, in the field order of PopularCategory;
// all four are strings, so a swapped pair still compiles. The term is what goes into the search
// field and can differ from the label: "VR headsets" searches for "oculus", "Power banks" for
// "anker". A term needs at least two characters, since HomeSearch treats shorter text as a cleared
// field; "lg" and "tv" are just long enough.
const QList<PopularCategory>& popularCategories()
{
    // "Keyboards & mice" takes the mouse glyph: the showcase tile of the same name has the
    // keyboard, and the two should not look alike.
    static const QList<PopularCategory> categories{
        {u"iPhone"_s, u"iphone"_s, u"Displays, batteries, logic boards"_s, u"phone_iphone"_s},
        {u"Samsung Galaxy"_s, u"galaxy"_s, u"Back glass, screens, charge ports"_s, u"smartphone"_s},
        {u"Google Pixel"_s, u"pixel"_s, u"Screens, batteries, boards"_s, u"android"_s},
        {u"Sony"_s, u"sony"_s, u"Xperia, PlayStation, cameras, audio"_s, u"devices_other"_s},
        {u"Motorola"_s, u"motorola"_s, u"Moto G, Razr, Droid"_s, u"smartphone"_s},
        {u"LG"_s, u"lg"_s, u"Phones, TVs & displays"_s, u"smartphone"_s},
        {u"OnePlus"_s, u"oneplus"_s, u"Screens & batteries"_s, u"smartphone"_s},
        {u"Huawei"_s, u"huawei"_s, u"Screens & batteries"_s, u"smartphone"_s},
        {u"Nokia"_s, u"nokia"_s, u"Classic, Lumia & Android"_s, u"smartphone"_s},
        {u"HTC"_s, u"htc"_s, u"Screens & batteries"_s, u"smartphone"_s},
        {u"MacBook"_s, u"macbook"_s, u"Bottom cases, batteries, keyboards"_s, u"laptop_mac"_s},
        {u"Windows laptops"_s, u"laptop"_s, u"Dell, HP, Lenovo, Asus, Acer"_s, u"laptop_windows"_s},
        {u"iPad"_s, u"ipad"_s, u"Adhesive openings, digitizers"_s, u"tablet_mac"_s},
        {u"Surface"_s, u"surface"_s, u"Tablets & 2-in-1s"_s, u"tablet"_s},
        {u"PlayStation"_s, u"playstation"_s, u"PS4, PS5, controllers"_s, u"sports_esports"_s},
        {u"Xbox"_s, u"xbox"_s, u"Consoles & controllers"_s, u"videogame_asset"_s},
        {u"Nintendo Switch"_s, u"nintendo switch"_s, u"Switch, Lite, OLED"_s, u"gamepad"_s},
        {u"Steam Deck"_s, u"steam deck"_s, u"Fans, sticks, storage"_s, u"videogame_asset"_s},
        {u"Game Boy & retro"_s, u"game boy"_s, u"Game Boy, PSP, Sega, Atari"_s,
         u"videogame_asset"_s},
        {u"Controllers"_s, u"controller"_s, u"PlayStation, Xbox, Switch pads"_s, u"gamepad"_s},
        {u"VR headsets"_s, u"oculus"_s, u"Oculus / Meta Quest"_s, u"view_in_ar"_s},
        {u"Canon & Nikon"_s, u"canon"_s, u"DSLRs, mirrorless & lenses"_s, u"photo_camera"_s},
        {u"GoPro"_s, u"gopro"_s, u"Action cameras"_s, u"videocam"_s},
        {u"Drones"_s, u"dji"_s, u"DJI & camera drones"_s, u"flight"_s},
        {u"AirPods"_s, u"airpods"_s, u"Cases & buds"_s, u"earbuds"_s},
        {u"Headphones"_s, u"headphones"_s, u"Over-ear & wireless"_s, u"headphones"_s},
        {u"Speakers"_s, u"speaker"_s, u"JBL, Sonos, Bose & more"_s, u"speaker"_s},
        {u"Apple Watch"_s, u"apple watch"_s, u"Screens & batteries"_s, u"watch"_s},
        {u"Fitbit"_s, u"fitbit"_s, u"Bands, screens, batteries"_s, u"monitor_heart"_s},
        {u"iPod"_s, u"ipod"_s, u"Classic, Touch, Nano"_s, u"music_note"_s},
        {u"Kindle & Fire"_s, u"kindle"_s, u"E-readers & tablets"_s, u"menu_book"_s},
        {u"Smart home"_s, u"nest"_s, u"Nest, Ring, Echo"_s, u"sensors"_s},
        {u"Streaming sticks"_s, u"fire tv"_s, u"Fire TV, Chromecast, Roku"_s, u"cast"_s},
        {u"Routers & Wi-Fi"_s, u"router"_s, u"Netgear, Linksys, mesh"_s, u"router"_s},
        {u"Robot vacuums"_s, u"roborock"_s, u"Roborock & Roomba"_s, u"cleaning_services"_s},
        {u"TVs & monitors"_s, u"tv"_s, u"Panels, backlights, boards"_s, u"tv"_s},
        {u"Keyboards & mice"_s, u"logitech"_s, u"Logitech, Razer & more"_s, u"mouse"_s},
        {u"Printers & scanners"_s, u"epson"_s, u"Epson, Brother, HP"_s, u"print"_s},
        {u"Graphics cards"_s, u"nvidia"_s, u"GPUs & boards"_s, u"memory"_s},
        {u"Drives & storage"_s, u"hard drive"_s, u"Seagate, WD, enclosures"_s, u"storage"_s},
        {u"Power banks"_s, u"anker"_s, u"Anker & portable chargers"_s, u"battery_charging_full"_s},
        {u"Calculators"_s, u"calculator"_s, u"TI & Casio"_s, u"calculate"_s},
        {u"Power tools"_s, u"drill"_s, u"Drills & cordless tools"_s, u"handyman"_s},
        {u"Kitchen & home"_s, u"breville"_s, u"Coffee, blenders, toasters"_s, u"blender"_s},
    };
    return categories;
}

// Rows are label and glyph, with no search term because a tile starts no search. No glyph occurs
// twice in this table, unlike the popular one, where "smartphone" serves several brands; a tile
// added with a glyph already used would differ from the other only by its label.
const QList<ShowcaseDevice>& showcaseDevices()
{
    static const QList<ShowcaseDevice> devices{
        {u"Phones"_s, u"smartphone"_s},
        {u"MacBooks"_s, u"laptop_mac"_s},
        {u"Windows laptops"_s, u"laptop_windows"_s},
        {u"Tablets"_s, u"tablet_mac"_s},
        {u"Game consoles"_s, u"sports_esports"_s},
        {u"Handhelds & retro"_s, u"videogame_asset"_s},
        {u"Controllers"_s, u"gamepad"_s},
        {u"VR headsets"_s, u"view_in_ar"_s},
        {u"Drones"_s, u"flight"_s},
        {u"Cameras"_s, u"photo_camera"_s},
        {u"Action cams"_s, u"videocam"_s},
        {u"Power banks"_s, u"battery_charging_full"_s},
        {u"Smartwatches"_s, u"watch"_s},
        {u"Fitness trackers"_s, u"monitor_heart"_s},
        {u"Earbuds"_s, u"earbuds"_s},
        {u"Headphones"_s, u"headphones"_s},
        {u"Speakers"_s, u"speaker"_s},
        {u"E-readers"_s, u"menu_book"_s},
        {u"MP3 players"_s, u"music_note"_s},
        {u"Routers & Wi-Fi"_s, u"router"_s},
        {u"Smart home"_s, u"sensors"_s},
        {u"Streaming sticks"_s, u"cast"_s},
        {u"Vacuums & robots"_s, u"cleaning_services"_s},
        {u"TVs & monitors"_s, u"tv"_s},
        {u"Keyboards & mice"_s, u"keyboard"_s},
        {u"Printers & scanners"_s, u"print"_s},
        {u"Calculators"_s, u"calculate"_s},
        {u"Drives & storage"_s, u"storage"_s},
        {u"Graphics cards"_s, u"memory"_s},
        {u"Power tools"_s, u"handyman"_s},
        {u"Kitchen & home"_s, u"blender"_s},
    };
    return devices;
}

// The result is at least 1 even for a zero or negative width, so a caller can divide by it or take
// a remainder when placing cards in rows.
int popularColumnsFor(int availableWidth)
{
    // Both limits are exclusive, and the wider one has to be tested first, since a width of 900
    // would also pass the second test. 821 gives 3, 820 and 521 give 2, and 520 gives 1.
    if (availableWidth > 820)
        return 3;
    if (availableWidth > 520)
        return 2;
    return 1;
}

} // namespace torv
