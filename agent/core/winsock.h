// Winsock for the agent and its peers: one place that sizes the socket sets
// before the header is read, so that the receiver can wait on every update
// socket of the process at once.
#pragma once
#ifndef FD_SETSIZE
#define FD_SETSIZE 512
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
