#pragma once
// Runs a test as a user whom file modes bind. The superuser reads and writes any file whatever
// its mode, so a test of what a mode forbids runs again in a child process of its own, on whose
// main thread the superuser's rights to pass over file modes (CAP_DAC_OVERRIDE,
// CAP_DAC_READ_SEARCH) are dropped; it is still uid 0, the owner of the files the test made,
// and its owner's mode bits now hold for it as for anyone. The parent takes the child's result.
// Anyone else runs the test as it stands.
//
//   TEST_F(Suite, Name) {
//       if (RanInChildWithoutFileOverride())
//           return;
//       ... the test, with file modes that hold ...
//   }

// True in the parent once the child has run the test (its failures are the parent's); false
// where the test is to run here, with modes that hold.
bool RanInChildWithoutFileOverride();
