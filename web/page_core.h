#pragma once

// What the learner's web page runs: the same reader, window core, recorder and record writer
// as the program, behind the few calls that the page's script makes (web/wasm/ gives them to
// it as C functions of the WebAssembly). The script only shows what state() tells and
// forwards the learner's clicks and keys; every rule of the test stays here. The program
// runs it too, when it writes the page: the page shows the state it starts in before its
// WebAssembly is ready.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/picture_set.h"
#include "content/zor_file.h"
#include "results/attempt_content.h"
#include "results/attempt_record.h"
#include "results/recorder.h"
#include "test_window/zor.h"

namespace zor::web {

class PageCore {
  public:
    PageCore();
    ~PageCore();
    PageCore(const PageCore&) = delete;
    PageCore& operator=(const PageCore&) = delete;

    // Reads the test file's bytes as the program does. The count of problems (0: sound); the
    // default title stands where the file gives none.
    int read(std::string bytes, std::string defaultTitle);
    // The size the picture of the file's question q is shown at, in twips.
    void setPicture(int q, int width, int height);
    // What the page needs before the test starts, as JSON.
    std::string info() const;
    // Whether the test keeps the learner's results: it starts by asking for the name.
    bool keepsResults() const;
    // A new attempt: for a test that keeps its results, with the learner's name and class
    // and the pairs drawn with `seed`. An empty text, or why it cannot start (in Bulgarian).
    std::string start(const std::string& name, const std::string& learnerClass, std::uint64_t seed);
    // Goes on with an attempt kept by the page: its record and file name. An empty text, or
    // why not.
    std::string resume(const std::string& recordText, const std::string& fileName);

    void select(int list, int row);  // row -1: none
    void reclick(int list);
    void press(int button);  // "Избрах", "Върни", "Оцени", "Обясни"
    void pictureClick();
    void closePicture();

    // Everything the page shows, as JSON, and what the learner hears since the last call. A
    // list's rows come as what changed since the last call: the rows that stand in place of
    // all but the first "head" and the last "tail" rows the page has.
    std::string state();
    // The attempt's record as the program writes it (empty without one), and its file name.
    std::string record() const;
    const std::string& fileName() const { return fileName_; }

  private:
    class Announcer;
    void useAttempt(const std::vector<int>& filePairs);
    void load();
    int fileQuestion(int q) const;
    std::string describedPicture(int q) const;
    template <typename F>
    void callCore(F&& handler);

    std::string bytes_;
    std::string defaultTitle_;
    ZorFileReading reading_;
    std::string fingerprint_;
    std::vector<DisplaySize> fileSizes_;  // by the file's question; 0 wide: no picture
    AttemptContent attempt_;
    std::vector<int> filePairs_;
    PictureSet pictures_;
    std::unique_ptr<ZOR> core_;
    std::unique_ptr<Announcer> announcer_;
    AttemptRecord record_;
    std::unique_ptr<AttemptRecorder> recorder_;
    std::string fileName_;
    std::vector<std::string> said_;
    std::vector<std::string> sentRows_[3];  // the lists as the last state() gave them
    std::string error_;
};

}  // namespace zor::web
