/*
 * Supplies the devserver's texts and prices from two kinds of source: a table compiled into the
 * program and the contents of a story's own text files. PlayerTexts hands out the same table on
 * every call, while the two readers parse a string the caller has already loaded and keep no state
 * between calls. Both readers go line by line and pass over a line they can't use without
 * reporting it. They differ in what they do with repeats and order: texts come back sorted with
 * one entry a key, prices in file order with repeats kept.
 */
#include "tools/devserver/DevTexts.h"

#include <charconv>
#include <map>
#include <sstream>

namespace Quillora::DevServer {

// The result is a reference to one shared table, so a caller may hold on to it, and to the
// pointers inside its entries, for as long as the program's normal code runs.
const std::vector<DevText>& PlayerTexts() {
    // Built on the first call and kept from then on; the language makes this first build happen
    // once even when several threads arrive together. The entries point at string literals, so
    // nothing in them has to be freed. The order serves the reader only, grouped by screen and not
    // sorted by key, so a lookup can't use a binary search. A new entry needs its English and
    // German text side by side, with the same "{0}" in both.
    static const std::vector<DevText> texts = {
        // Buttons and prompts shared by menus and panels.
        {"BUTTON_OK", "OK", "OK"},
        {"BUTTON_CANCEL", "Cancel", "Abbrechen"},
        {"BUTTON_YES", "Yes", "Ja"},
        {"BUTTON_NO", "No", "Nein"},
        {"LOADING", "Loading", "Laden"},
        {"CHOOSE_LANGUAGE", "Choose your language.", "W\u00e4hle deine Sprache."},
        {"NETWORK_DEFAULT_ERROR", "Something went wrong. Please try again later.", "Etwas ging schief. Bitte versuche es erneut."},
        {"CDN_ERROR", "The story files could not be loaded.", "Die Dateien der Geschichte konnten nicht geladen werden."},
        {"NOT_ENOUGH_AVAILABLE_SPACE", "There is not enough free space for the story.",
         "F\u00fcr die Geschichte ist nicht genug Platz frei."},
        {"MAINTENANCE_TITLE", "Maintenance", "Wartung"},
        {"MAINTENANCE_MESSAGE", "We are doing maintenance.", "Wir f\u00fchren gerade Wartungsarbeiten durch."},
        {"MAINTENANCE_MESSAGE2", "We are doing maintenance and are back by {0}.",
         "Wir f\u00fchren Wartungsarbeiten durch und sind um {0} zur\u00fcck."},
        {"FORCE_UPDATE_MESSAGE", "A newer version is out. Please update.", "Eine neue Version ist da. Bitte aktualisieren."},
        {"TXT_CONFIRM_EXIT", "Quit the game?", "Das Spiel beenden?"},
        // Main menu.
        {"MENU_TITLE", "Menu", "Men\u00fc"},
        {"MENU_Restart", "Restart", "Neu starten"},
        {"MENU_Seasons", "Seasons", "Staffeln"},
        {"MENU_Shop", "Shop", "Laden"},
        {"MENU_Profile", "Profile", "Profil"},
        {"MENU_Settings", "Settings", "Einstellungen"},
        {"MENU_Minigame", "Mini-game", "Minispiel"},
        {"MENU_MoreStories", "More stories", "Mehr Geschichten"},
        {"MENU_Facebook", "Facebook", "Facebook"},
        {"MENU_Twitter", "Twitter", "Twitter"},
        {"MENU_Instagram", "Instagram", "Instagram"},
        {"MENU_VKGroup", "VK", "VK"},
        {"BUTTON_RESTART_GAME", "Restart", "Neu starten"},
        {"EPISODE_DATA_RESET", "Start the episode over? Your progress in it is lost.",
         "Die Episode neu beginnen? Dein Fortschritt darin geht verloren."},
        {"SEASON_SELECT_TITLE", "Seasons", "Staffeln"},
        {"SETTING_NAME", "What is your name?", "Wie hei\u00dft du?"},
        {"DEFAULT_MALE_NAME", "Alex", "Alex"},
        {"DEFAULT_FEMALE_NAME", "Robin", "Robin"},
        // Profile and settings.
        {"PROFILE_TITLE", "Profile", "Profil"},
        {"PROFILE_LANGUAGE", "Language", "Sprache"},
        {"PROFILE_CHANGE_NAME", "Change name", "Name \u00e4ndern"},
        {"PROFILE_COPIED", "Copied", "Kopiert"},
        {"SETTINGS_TITLE", "Settings", "Einstellungen"},
        {"SETTINGS_MAIN_VOLUME", "Volume", "Lautst\u00e4rke"},
        {"SETTINGS_AUTO_SPEED", "Auto speed", "Auto-Tempo"},
        {"SETTINGS_TEXT_ANIMATION", "Text animation", "Textanimation"},
        {"SETTINGS_TEXT_BACKGROUND", "Text background", "Texthintergrund"},
        // Review prompt.
        {"REVIEW_TITLE", "Enjoying the story?", "Gef\u00e4llt dir die Geschichte?"},
        {"REVIEW_MESSAGE", "Tell us what you think.", "Sag uns deine Meinung."},
        {"REVIEW_SUBMIT", "Rate", "Bewerten"},
        {"REVIEW_CANCEL", "Later", "Sp\u00e4ter"},
        {"REVIEW_THANK_YOU_MESSAGE", "Thank you!", "Danke!"},
        // Shop, currencies and rewards.
        {"SHOP_TITLE", "Shop", "Laden"},
        {"SHOP_TAB_RUBIES", "Rubies", "Rubine"},
        {"SHOP_TAB_TICKETS", "Tickets", "Tickets"},
        {"SHOP_TAB_EXCHANGE", "Exchange", "Tausch"},
        {"SHOP_HOT_DEAL", "Hot deal", "Angebot"},
        {"SHOP_GET_RUBIES", "Get rubies", "Rubine holen"},
        {"SHOP_GET_TICKETS", "Get tickets", "Tickets holen"},
        {"SHOP_EARN_POINTS", "Earn points", "Punkte sammeln"},
        {"SHOP_RUBIES_AMOUNT", "{0} rubies", "{0} Rubine"},
        {"SHOP_TICKETS_AMOUNT", "{0} tickets", "{0} Tickets"},
        {"EXCHANGE_COMPLETE", "Exchange done.", "Tausch erledigt."},
        {"EXCHANGE_FAILED", "The exchange failed.", "Der Tausch ging schief."},
        {"MS_NOT_ENOUGH_RUBY", "Not enough rubies.", "Nicht genug Rubine."},
        {"MS_NOT_ENOUGH_POINT", "Not enough points.", "Nicht genug Punkte."},
        {"NOT_ENOUGH_RUBY_TO_CHOICE", "Not enough rubies for this choice.", "Nicht genug Rubine f\u00fcr diese Wahl."},
        {"GET_TICKET_NOW", "Get a ticket now", "Jetzt ein Ticket holen"},
        {"POINT_GET_COMPLETE", "You got {0} points.", "Du hast {0} Punkte bekommen."},
        {"VIDEO_WATCH", "Video", "Video"}, // a small button: one short word
        {"NO_AD_ERROR", "No video right now. Try again later.", "Gerade kein Video. Versuche es sp\u00e4ter."},
        {"NO_AD_ERROR_2", "The video could not be shown.", "Das Video konnte nicht gezeigt werden."},
        {"GET_ADBONUS_POINT", "Watch a video for {0} points?", "Ein Video f\u00fcr {0} Punkte ansehen?"},
        {"GET_ADBONUS_MULTIPLE_POINT", "Watch a video for {0} times the points?",
         "Ein Video f\u00fcr {0}-mal so viele Punkte ansehen?"},
        {"LOGIN_BONUS_TITLE", "Daily bonus", "Tagesbonus"},
        {"LOGIN_BONUS_RUBY_MESSAGE", "You get 1 ruby.", "Du bekommst 1 Rubin."},
        {"LOGIN_BONUS_RUBIES_MESSAGE", "You get {0} rubies.", "Du bekommst {0} Rubine."},
        {"CHAPTER_COMPLETE_BONUS_TITLE", "Chapter bonus", "Kapitelbonus"},
        {"CHAPTER_COMPLETE_BONUS_RUBY_MESSAGE", "You get 1 ruby.", "Du bekommst 1 Rubin."},
        {"CHAPTER_COMPLETE_BONUS_RUBIES_MESSAGE", "You get {0} rubies.", "Du bekommst {0} Rubine."},
        {"JACKPOT", "Jackpot", "Jackpot"},
        {"POINTS", "Points", "Punkte"},
        // Notifications.
        {"TICKET_REFILL_TITLE", "Ticket ready", "Ticket bereit"},
        {"TICKET_REFILL_MESSAGE", "A free ticket is waiting for you.", "Ein freies Ticket wartet auf dich."},
        {"REMIND_USER_IN_A_WEEK_TITLE", "Your story waits", "Deine Geschichte wartet"},
        {"REMIND_USER_IN_A_WEEK", "Come back and see what happens next.", "Komm zur\u00fcck und sieh, wie es weitergeht."},
        // In-game panels.
        {"AUTO", "AUTO", "AUTO"},
        {"BUTTON_BACKLOG", "LOG", "LOG"},
        {"BACKLOG_TITLE", "The story so far", "Bisher geschehen"},
        {"CHAPTER_END_MESSAGE", "End of the chapter", "Ende des Kapitels"},
        {"EPISODE_END_MESSAGE", "End of the episode", "Ende der Episode"},
        {"BUTTON_RESTART_FREE", "Restart", "Neu starten"},
        {"BUTTON_RESTART_TICKET", "Restart (ticket)", "Neu (Ticket)"},
        {"BUTTON_CONTINUE", "Continue", "Weiter"},
        {"BUTTON_DRAMA_LIST", "Stop", "Beenden"},
        {"BUTTON_RESTART_CHAPTER", "Chapter again", "Kapitel neu"},
        {"BUTTON_RESTART_EPISODE", "Episode again", "Episode neu"},
        {"BUTTON_SELECT_SEASON", "Seasons", "Staffeln"},
        {"RESTART_CHAPTER", "Restart the chapter", "Kapitel neu starten"},
        {"RESTART_EPISODE", "Restart the episode", "Episode neu starten"},
        {"RESTART_FINAL_CHAPTER", "Play the last chapter again", "Letztes Kapitel noch einmal"},
        {"RESTART_FROM_FIRST", "Start from the first chapter", "Vom ersten Kapitel an"},
        {"RESTART_CONFIRM_MESSAGE", "Start over? Your progress is lost.", "Neu beginnen? Dein Fortschritt geht verloren."},
    };
    return texts;
}

// Splits each line at its first space only, so the text may hold spaces itself: "TITLE The old
// lamp" gives the key "TITLE" and the text "The old lamp".
std::vector<std::pair<std::string, std::string>> ReadStoryTexts(const std::string& content) {
    // The map gives both rules of the result: assigning to a key again replaces its earlier text,
    // and the pairs come out sorted by key whatever the order of the lines.
    std::map<std::string, std::string> texts;
    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        // getline cuts at "\n" alone, so a file with Windows line ends leaves a "\r" behind, which
        // would otherwise become the last character of the shown text. It has to go before the
        // length check below, or "KEY \r" would pass as a key with a text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t space = line.find(' ');
        // Three cases drop out here: a line that starts with a space has no key, a line without a
        // space has no text, and "KEY " has its space at 3 and a size of 4, so 3 + 1 >= 4 and
        // nothing follows. An empty line falls under the second case.
        if (space == 0 || space == std::string::npos || space + 1 >= line.size()) continue;
        // One space is taken as the separator; a second one stays as the first character of the
        // text.
        texts[line.substr(0, space)] = line.substr(space + 1);
    }
    return {texts.begin(), texts.end()};
}

// Keeps the prices in file order and does not merge repeated keys, so a key with two good lines
// appears twice and the caller decides which one counts.
std::vector<std::pair<std::string, int>> ReadStoryPrices(const std::string& content) {
    std::vector<std::pair<std::string, int>> prices;
    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        // Reading by words lets the line have any amount of blanks between its parts, and a "\r"
        // at the end counts as a blank, so it needs no removal as in ReadStoryTexts.
        std::istringstream words(line);
        std::string word, key, price;
        // A line needs at least three words with "price" as the first; blank lines and other kinds
        // of line end here. Words after the third are not looked at.
        if (!(words >> word >> key >> price) || word != "price") continue;
        int rubies = -1;
        // from_chars throws nothing and ignores the locale. It stops at the first character that
        // is no digit, so for "12x" it reports success with the value 12 and end at the "x".
        auto [end, ec] = std::from_chars(price.data(), price.data() + price.size(), rubies);
        // Each test catches something different: ec a word without a number or one too large for
        // int, end a tail as in "12x", and the last one "-3", which parses well but is no price.
        // Zero is kept.
        if (ec != std::errc() || end != price.data() + price.size() || rubies < 0) continue;
        prices.emplace_back(key, rubies);
    }
    return prices;
}

} // namespace Quillora::DevServer
