#pragma once
// Objects of the library that its unload still uses (DisconnectCP and the threads it stops):
// each is built on first use and destroyed by the library object after its last
// DisconnectCP, whatever order the end of the process (a return from main, exit(), dlclose)
// destroys the other objects in.
//
//   static ClockState& state = LibraryObject<ClockState>();

namespace halvoranlink {

// Keeps object to be destroyed (by destroy) when the library is unloaded, after the objects
// kept after it.
void KeepUntilUnload(void* object, void (*destroy)(void*));

// Every thread of the library counts itself in at its start and out as its last step. While
// one still runs at unload (held up in the program's callback past its stop), the kept
// objects are left in place rather than destroyed under it.
void LibraryThreadStarted();
void LibraryThreadEnded();

template <typename T>
T& LibraryObject() {
    T* object = new T;
    KeepUntilUnload(object, [](void* p) { delete static_cast<T*>(p); });
    return *object;
}

}  // namespace halvoranlink
