#pragma once

// Where a record's bytes go. A results folder may be a shared folder that disappears or
// fills, or a drop box whose files learners may create but not read, so a sink only ever
// creates new files under names of its own and replaces its own files; it never reads,
// lists or deletes what others wrote. Tests plant failures behind the same interface.

#include <filesystem>
#include <string>
#include <string_view>

#include "content/path_text.h"

namespace zor {

struct WriteOutcome {
    bool ok = true;
    std::string error;  // Bulgarian, for the learner or the teacher; empty when ok

    explicit operator bool() const { return ok; }
    static WriteOutcome failed(std::string error) { return {false, std::move(error)}; }
};

class RecordSink {
  public:
    virtual ~RecordSink() = default;
    // Whether a file can be created here: creates its own probe file and removes it again.
    virtual WriteOutcome probe() = 0;
    // Publishes a new file with the bytes, whole or not at all; fails when the name exists.
    virtual WriteOutcome create(const std::string& name, std::string_view bytes) = 0;
    // Replaces the sink's own file (one it created) with the bytes, whole or not at all.
    virtual WriteOutcome replace(const std::string& name, std::string_view bytes) = 0;
    // Did the last failed create fail because the name was taken?
    virtual bool nameTaken() const = 0;
};

// A folder on a disk. Every write goes to a temporary file of its own in the same folder
// (created exclusively, written, flushed to the disk), which then becomes the file: by a
// hard link for a new file, which fails rather than replace anything, or by a rename over
// the sink's own file. A crash leaves the old file or the new one, never half of one.
class FolderSink final : public RecordSink {
  public:
    explicit FolderSink(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }
    WriteOutcome probe() override;
    WriteOutcome create(const std::string& name, std::string_view bytes) override;
    WriteOutcome replace(const std::string& name, std::string_view bytes) override;
    bool nameTaken() const override { return nameTaken_; }

  private:
    WriteOutcome writeTemporary(std::filesystem::path& temporary, std::string_view bytes);

    std::filesystem::path folder_;
    bool nameTaken_ = false;
};

// Writes a new file with the bytes, failing when it exists (O_EXCL), and flushes it to the
// disk. The error is the message for the user.
WriteOutcome writeNewFile(const std::filesystem::path& path, std::string_view bytes, bool& existed);

}  // namespace zor
