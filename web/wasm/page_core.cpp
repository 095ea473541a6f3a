// The page's script reaches the page's core (web/page_core.h) through these C functions of
// the WebAssembly. A text returned stays valid until the next call.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>

#include "web/page_core.h"

namespace {

// One PageCore serves the whole module, made at the first call, so read, setPicture, start or
// resume and every later click act on the state the earlier calls left.
zor::web::PageCore& core() {
    static zor::web::PageCore c;
    return c;
}

// The text is kept in one static string and its buffer is handed out, so each returned pointer is
// overwritten by the next call that returns a text, and the script must copy it first.
const char* give(std::string text) {
    static std::string out;
    out = std::move(text);
    return out.c_str();
}

}  // namespace

extern "C" {

// The length is passed because the file's bytes may hold zero bytes, where a C string would end.
EMSCRIPTEN_KEEPALIVE int zor_read(const char* bytes, int length, const char* defaultTitle) {
    return core().read(std::string(bytes, static_cast<std::size_t>(length)), defaultTitle);
}

EMSCRIPTEN_KEEPALIVE void zor_set_picture(int q, int width, int height) {
    core().setPicture(q, width, height);
}

EMSCRIPTEN_KEEPALIVE const char* zor_info() {
    return give(core().info());
}

EMSCRIPTEN_KEEPALIVE const char* zor_start(const char* name, const char* learnerClass,
                                           double seed) {
    // The seed comes as the script's number type, a double, and is cast to the core's 64-bit seed.
    return give(core().start(name, learnerClass, static_cast<std::uint64_t>(seed)));
}

EMSCRIPTEN_KEEPALIVE const char* zor_resume(const char* recordText, const char* fileName) {
    return give(core().resume(recordText, fileName));
}

EMSCRIPTEN_KEEPALIVE void zor_select(int list, int row) {
    core().select(list, row);
}

EMSCRIPTEN_KEEPALIVE void zor_reclick(int list) {
    core().reclick(list);
}

EMSCRIPTEN_KEEPALIVE void zor_press(int button) {
    core().press(button);
}

EMSCRIPTEN_KEEPALIVE void zor_picture_click() {
    core().pictureClick();
}

EMSCRIPTEN_KEEPALIVE void zor_close_picture() {
    core().closePicture();
}

EMSCRIPTEN_KEEPALIVE const char* zor_state() {
    return give(core().state());
}

EMSCRIPTEN_KEEPALIVE const char* zor_record() {
    return give(core().record());
}

EMSCRIPTEN_KEEPALIVE const char* zor_file_name() {
    return give(core().fileName());
}

}  // extern "C"
