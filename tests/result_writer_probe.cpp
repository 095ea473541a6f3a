// One learner's program for the test of many programs at once: waits for the given instant
// (milliseconds since 1970), then takes the capitals test as "Иван Петров" of class 7а and
// writes the record into the folder after every step.
//   result_writer_probe RESULTS_FOLDER DATA_FOLDER START_MS

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "launch/arguments.h"
#include "results/attempt_content.h"
#include "results/file_names.h"
#include "results/recorder.h"
#include "results/result_keeper.h"
#include "results/sha256.h"
#include "results_test_support.h"

int main(int argc, char** argv) {
    using namespace zor;
    const std::vector<std::string> arguments = launch::programArguments(argc, argv);
    if (arguments.size() != 4) return 2;
    const ZorFileReading reading = readZorFile(support::kCapitals, "capitals");
    const AttemptContent content = attemptContent(reading, {1, 2, 3, 4, 5, 6});
    const PictureSet pictures = picturesFor(7, {});
    ZOR zor(content.content, pictures);
    zor.Form_Load();
    AttemptStore store(pathOfUtf8(arguments[2]));

    const std::chrono::system_clock::time_point start{
        std::chrono::milliseconds(std::strtoll(arguments[3].c_str(), nullptr, 10))};
    std::this_thread::sleep_until(start);
    ResultKeeper keeper(
        folderSinkFor(arguments[1]), arguments[1], store,
        newRecord(content, sha256Hex(support::kCapitals), "Иван Петров", "7а", localNow()),
        randomBits());
    bool failed = false;
    keeper.onFirstFailure = [&](const std::string&) { failed = true; };
    AttemptRecorder recorder(zor, keeper.record(), [&] { keeper.save(); });
    for (int k = 0; k < 6; ++k) {
        zor.Slowo(0).setListIndex(support::rowOf(zor.Slowo(0), content.content.Danni[0].item(k)));
        zor.Slowo(1).setListIndex(support::rowOf(zor.Slowo(1), content.content.Danni[1].item(k)));
        zor.pressUprawl(0);
    }
    zor.pressUprawl(0);
    zor.pressUprawl(2);
    return failed ? 1 : 0;
}
