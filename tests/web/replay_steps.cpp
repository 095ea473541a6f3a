// The program's window core on a learner's steps, for the web page's random runs
// (page_test.mjs): reads a test file without results as the program's window does, takes
// the steps from the standard input, one a line, and after each writes what the window
// shows as one line of JSON.
//
//   web_replay_steps TEST.zor < STEPS
//
// A step: "click L R" (the learner clicks row R of list L, 0..2: the row already selected
// is clicked again) or "press B" (button B, 0..3: "Избрах", "Върни", "Оцени", "Обясни").

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "content/picture_set.h"
#include "content/run_time_error.h"
#include "content/zor_file.h"
#include "test_window/zor.h"

namespace {

using nlohmann::json;

json shown(const zor::ZOR& core) {
    json lists = json::array();
    for (int i = 0; i < 3; ++i)
        lists.push_back({{"rows", core.Slowo(i).rows()}, {"selected", core.Slowo(i).listIndex()}});
    json buttons = json::array();
    for (int i = 0; i < 4; ++i)
        buttons.push_back(
            {{"caption", core.uprawl(i).caption}, {"enabled", core.uprawl(i).enabled}});
    std::string explanation = core.prowerkaText(0);
    // A text box shows a line end as one.
    for (std::size_t at; (at = explanation.find("\r\n")) != std::string::npos;)
        explanation.erase(at, 1);
    return {{"lists", lists},
            {"buttons", buttons},
            {"count", core.ndapis()},
            {"explanation", explanation},
            {"indicator",
             {{"visible", core.indicatorVisible()},
              {"text", core.indicatorVisible() ? core.prowerkaText(1) : std::string()}}}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: web_replay_steps TEST.zor < STEPS\n";
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    std::string name = argv[1];
    name = name.substr(name.find_last_of('/') + 1);
    name = name.substr(0, name.rfind('.'));
    const zor::ZorFileReading reading = zor::readZorFile(bytes, name);
    if (!reading.sound() || reading.results) {
        std::cerr << argv[1] << ": not a sound test without results\n";
        return 2;
    }
    const zor::ContentSet& content = reading.content;
    const zor::PictureSet pictures =
        zor::picturesFor(std::max(content.Danni[0].count(), content.Danni[1].count()), {});
    zor::ZOR core(content, pictures);
    core.Form_Load();
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream step(line);
        std::string what;
        int a = 0;
        int b = 0;
        step >> what >> a >> b;
        std::string error;
        try {
            if (what == "click" && core.Slowo(a).listIndex() == b)
                core.reclickSlowo(static_cast<std::int16_t>(a));
            else if (what == "click")
                core.Slowo(a).setListIndex(b);
            else if (what == "press") {
                core.pressUprawl(static_cast<std::int16_t>(a));
                core.offerWaitingGrade();  // as the window does after each press
            }
        } catch (const std::exception& e) {
            error = e.what();
        }
        json out = shown(core);
        out["error"] = error;
        std::cout << out.dump() << '\n';
    }
    return 0;
}
