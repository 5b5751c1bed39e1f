#pragma once
// Settings of the program that are fixed when it is built.

// Host name of the relay server for LAN links when the command line names none.
inline constexpr const char* DefaultRelayHost = "pontrel.mivotech.com";

// MAC address (12 hexadecimal digits) the connection dialog offers while the profile holds none.
inline constexpr const char* DefaultMacAddress = "0050C2000001";

// The Administrator's password while the profile holds none, kept only as a salted hash
// (of the factory password "admin", which the README tells the installer to change).
// clang-format off
inline constexpr const char* AdministratorDefaultPassword =
    "$argon2id$v=19$m=65536,t=2,p=1$OhktStxc/5i/mciKyy2c8A$vitbl8MGEfYFyOCjMj3JR1xCC6oRrqQSt48tbcRiCl4";
// clang-format on
