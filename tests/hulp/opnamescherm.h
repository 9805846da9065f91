// A stand-in for the main window in a conversion run: it answers the run's
// questions as the window would and records every call, for the core's tests
// and the fuzz targets.
#pragma once

#include "converteer.h"
#include "hoofdscherm.h"
#include "tijdelijkemap.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The calls are kept one letter each, in order: s(oort) p(ad) t(oon)
// b(reedte) v(ul) m(elding) h (verberg).
class Opnamescherm : public Hoofdscherm {
public:
    bool bv = true;
    std::string pad;
    float breedte = 8295.0f;
    // Runs once, at the first width set, to change the files mid-run.
    std::function<void()> tijdensrun;

    std::string oproepen;
    std::vector<float> vulbreedtes;  // every width set after the bar was shown
    bool zichtbaar = false;
    std::string uitvoerbijmelding;   // what the output held when the closing message appeared

    bool bvgekozen() override { return oproepen += 's', bv; }
    std::string gekozenpad() override { return oproepen += 'p', pad; }
    void toonvoortgang() override {
        oproepen += 't';
        zichtbaar = true;
    }
    float buitenbreedte() override { return oproepen += 'b', breedte; }
    void zetvulbreedte(float twips) override {
        oproepen += 'v';
        vulbreedtes.push_back(twips);
        if (tijdensrun) std::exchange(tijdensrun, nullptr)();
    }
    void slotmelding() override {
        oproepen += 'm';
        uitvoerbijmelding = leesbestand(uitvoerpad(pad));
    }
    void verbergvoortgang() override {
        oproepen += 'h';
        zichtbaar = false;
    }

    // The calls with each run of widths asked and set shown as one '*'.
    std::string verloop() const {
        std::string uit;
        for (const char c : oproepen) {
            const bool voortgang = c == 'b' || c == 'v';
            if (voortgang && !uit.empty() && uit.back() == '*') continue;
            uit += voortgang ? '*' : c;
        }
        return uit;
    }
    // How a run that failed after showing the bar ends: hidden again, and no
    // closing message.
    bool netjesgestopt() const {
        return oproepen.find('t') != std::string::npos && oproepen.back() == 'h' &&
               oproepen.find('m') == std::string::npos && !zichtbaar;
    }
};
