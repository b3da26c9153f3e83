#pragma once

#include <cstdint>

// The map's content checksum step: a CRC-16 table of the reflected
// polynomial 0xA001, indexed from the high byte of the running value.
uint16_t Crc16(uint16_t crc, const uint8_t* data, int32_t count);

// The standard reflected CRC-32 (0xEDB88320) over at most 255 bytes; null
// data gives 0.
uint32_t Crc32(uint32_t crc, const uint8_t* data, uint8_t count);
