// Test certificates made in-process with OpenSSL: P-256 keys, SHA-256 signatures.
#include "support/test_ca.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "support/temp_dir.h"

namespace zembril::test {
namespace {

// Builds two separate sets of certificates, each a self-signed CA and a server certificate signed
// by it, and writes them as PEM files. Within a set the CA comes first, because the server
// certificate takes its issuer name and authority key identifier from it. Smart pointers own keys
// and certificates, so they are released when a failed check throws. The shared set is built once,
// and later callers get the same paths.
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificates: ") + what + " failed");
}

Key new_key() {
  Key key(EVP_EC_gen("P-256"));
  check(key != nullptr, "key generation");
  return key;
}

void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The context tells OpenSSL which certificates the values "hash" and "keyid" are worked out
  // from.
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  check(extension != nullptr, "certificate extension");
  check(X509_add_ext(cert, extension, -1) == 1, "adding an extension");
  // X509_add_ext stores a copy, so the original is freed here.
  X509_EXTENSION_free(extension);
}

// A certificate for key with common name cn; issuer null makes it self-signed.
Cert new_certificate(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuer_key,
                     long serial) {
  Cert cert(X509_new());
  check(cert != nullptr, "X509_new");
  // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Valid from a day ago, so a clock that is slightly behind does not reject a fresh certificate.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -24L * 3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3650L * 24 * 3600);
  check(X509_set_pubkey(cert.get(), key) == 1, "setting the public key");
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn),
                             -1, -1, 0);
  // A self-signed certificate is its own signer, so its subject name must be set before the issuer
  // name is copied from it.
  X509* signer = issuer != nullptr ? issuer : cert.get();
  check(X509_set_issuer_name(cert.get(), X509_get_subject_name(signer)) == 1, "issuer name");
  // The identifier is a hash of the public key, which must be set by now. The CA needs it too, as
  // "keyid:always" below copies it into the server certificate.
  add_extension(cert.get(), signer, NID_subject_key_identifier, "hash");
  if (issuer == nullptr) {
    add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    add_extension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    add_extension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
    add_extension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    add_extension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  }
  // Signing comes last because the signature covers every field and extension set above. X509_sign
  // returns the signature's length, hence the test for more than 0.
  check(X509_sign(cert.get(), issuer_key != nullptr ? issuer_key : key, EVP_sha256()) > 0,
        "signing");
  return cert;
}

// Writes the certificate when cert is given, otherwise the private key, unencrypted.
void write_pem(const std::filesystem::path& path, X509* cert, EVP_PKEY* key) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  check(file != nullptr, "opening a PEM file");
  bool ok = cert != nullptr
                ? PEM_write_X509(file, cert) == 1
                : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  // fclose stands first so that the file is closed even after a failed write; its result also
  // reports buffered data that could not be written out.
  ok = std::fclose(file) == 0 && ok;
  check(ok, "writing a PEM file");
}

// Writes <prefix>-ca.pem, <prefix>-server.pem and <prefix>-server-key.pem.
void write_set(const std::filesystem::path& directory, const std::string& prefix, long serial,
               std::filesystem::path& ca_file, std::filesystem::path& cert_file,
               std::filesystem::path& key_file) {
  Key ca_key = new_key();
  const std::string ca_name = "Zembril test CA " + prefix;
  Cert ca = new_certificate(ca_key.get(), ca_name.c_str(), nullptr, nullptr, serial);
  Key server_key = new_key();
  Cert server = new_certificate(server_key.get(), "127.0.0.1", ca.get(), ca_key.get(), serial + 1);
  ca_file = directory / (prefix + "-ca.pem");
  cert_file = directory / (prefix + "-server.pem");
  key_file = directory / (prefix + "-server-key.pem");
  write_pem(ca_file, ca.get(), nullptr);
  write_pem(cert_file, server.get(), nullptr);
  write_pem(key_file, nullptr, server_key.get());
}

}  // namespace

TestCertificates write_test_certificates(const std::filesystem::path& directory) {
  TestCertificates certificates;
  write_set(directory, "trusted", 1, certificates.ca_file, certificates.cert_file,
            certificates.key_file);
  write_set(directory, "untrusted", 101, certificates.untrusted_ca_file,
            certificates.untrusted_cert_file, certificates.untrusted_key_file);
  return certificates;
}

const TestCertificates& shared_test_certificates() {
  // Declared before the certificates, so the directory exists when they are written. It is removed
  // when the process ends its static objects.
  static const TempDir directory;
  static const TestCertificates certificates = write_test_certificates(directory.path());
  return certificates;
}

}  // namespace zembril::test
