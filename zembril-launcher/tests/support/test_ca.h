// Certificates generated for a test run: a CA with a server certificate for 127.0.0.1 and
// localhost, and a second CA, trusted by no client, with a server certificate of its own.
#pragma once

#include <filesystem>

namespace zembril::test {

struct TestCertificates {
  std::filesystem::path ca_file;    // PEM: the CA that clients are told to trust
  std::filesystem::path cert_file;  // PEM: server certificate signed by that CA
  std::filesystem::path key_file;   // PEM: its private key
  std::filesystem::path untrusted_ca_file;
  std::filesystem::path untrusted_cert_file;  // same names, signed by the untrusted CA
  std::filesystem::path untrusted_key_file;
};

// Generates fresh keys and certificates and writes them as PEM files into directory.
// Throws std::runtime_error when OpenSSL fails.
TestCertificates write_test_certificates(const std::filesystem::path& directory);

// One set per test process, made on first use in a temporary directory.
const TestCertificates& shared_test_certificates();

}  // namespace zembril::test
