#pragma once

#include <QString>
#include <functional>

namespace demo {

struct DemoEventOptions {
    int photos = 60;  // portrait candidates in photos/
    int texts = 300;  // ticket numbers A0001, A0002, ...
    // The program folder whose backgrounds, sounds, skins, template and manual the event links to;
    // empty: none are linked (the settings then name files that are not there).
    QString assetFolder;
    // Called now and then while the photos are painted: how many are done of how many.
    std::function<void(int done, int total)> progress;
};

// Makes a complete, ready-to-run event in folder: an encrypted db.mdb with prize levels, photo and text
// candidates and one preset winner per draw mode, the portraits, links to the program's assets and a
// prize.ini that shows it all at its best. Refuses a folder that already holds an event.
// Returns an empty text on success, otherwise what went wrong.
QString makeDemoEvent(const QString& folder, const DemoEventOptions& options);

}  // namespace demo
