// What a write to the settings store (the registry tree and the files next
// to the program) came to: done, refused for want of rights, or failed for
// another reason. Refused is what Windows answers a standard user's token,
// which may read the machine-wide settings but not change them: the utility
// then still runs, and tells the user that the change needs an administrator.
#pragma once

namespace q730x {

class StoreWrite {
 public:
  static constexpr unsigned long kAccessDenied = 5;     // ERROR_ACCESS_DENIED
  static constexpr unsigned long kGeneralFailure = 31;  // ERROR_GEN_FAILURE

  static constexpr StoreWrite Done() { return StoreWrite(0); }
  // A failed step and its Win32 error (0, when it gave none, is a general failure).
  static constexpr StoreWrite Failed(unsigned long error) { return StoreWrite(error ? error : kGeneralFailure); }

  constexpr bool done() const { return error_ == 0; }
  constexpr bool refused() const { return error_ == kAccessDenied; }
  constexpr unsigned long error() const { return error_; }
  // True only when done.
  constexpr explicit operator bool() const { return done(); }

 private:
  constexpr explicit StoreWrite(unsigned long error) : error_(error) {}
  unsigned long error_;
};

}  // namespace q730x
