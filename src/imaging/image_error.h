#pragma once

namespace imaging {

// Why a picture could not be read or its reduced copy not written. The text that goes with it names the
// file and the cause; callers that show their own messages switch on this instead.
enum class ImageError {
    None,
    Missing,      // the file is not there (any more)
    Unreadable,   // it is there but cannot be opened or read
    NotAPicture,  // empty, or no image format recognises it
    Damaged,      // a picture, but truncated or corrupt
    TooLarge,     // refused before decoding: more pixels or bytes than we decode
    WriteFailed,  // the copy could not be encoded or saved
};

}  // namespace imaging
