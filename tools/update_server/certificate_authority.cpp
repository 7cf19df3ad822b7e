/*
 * Makes a self-signed certificate authority in memory and issues server certificates from it with
 * libcrypto. Both kinds go through make_certificate, which fills in the fields, adds the
 * extensions and signs last; they differ in issuer, signing key and extension list. Failures come
 * back as null owners or empty text, and the owner types free whatever was already made.
 */
#include "certificate_authority.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <utility>
#include <vector>

namespace update_server {
namespace {

// Counted from now, not from the backdated start, so a certificate covers 30 days and one hour in
// all.
constexpr long kValiditySeconds = 30L * 24 * 3600;
// Clocks of client and server may differ a little.
constexpr long kBackdateSeconds = 3600;

// One X.509 extension; `value` is in the syntax of OpenSSL's configuration files, where a leading
// "critical," sets the critical flag.
struct Extension {
  int nid;
  const char* value;
};

KeyPtr new_key() { return KeyPtr(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")); }

// The context lets values refer to the certificates: "hash" is computed from the subject's public
// key, and "keyid:always" copies the issuer's subject key identifier. X509_add_ext stores a copy,
// so `made` still frees its own.
bool add_extension(X509* certificate, X509* issuer, const Extension& extension) {
  X509V3_CTX context;
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  const ExtensionPtr made(X509V3_EXT_conf_nid(nullptr, &context, extension.nid, extension.value));
  return made && X509_add_ext(certificate, made.get(), -1) == 1;
}

// Draws 64 random bits and writes them into the serial number the certificate already holds, so
// there is no counter to keep between calls.
bool set_serial(X509* certificate) {
  const BignumPtr serial(BN_new());
  return serial && BN_rand(serial.get(), 64, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
         BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate)) != nullptr;
}

bool set_subject(X509* certificate, const std::string& common_name) {
  const auto* name = reinterpret_cast<const unsigned char*>(common_name.c_str());
  // The name object belongs to the certificate, so the entry is added in place. Length -1 means
  // the text ends at its NUL; libcrypto refuses a common name of more than 64 characters.
  return X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_UTF8, name, -1,
                                    -1, 0) == 1;
}

// A certificate for `subject_key` signed with `issuer_key`; a null `issuer` makes it
// self-signed. The subject key identifier comes before the extensions that refer to it.
CertificatePtr make_certificate(EVP_PKEY* subject_key, const std::string& common_name, X509* issuer,
                                EVP_PKEY* issuer_key, const std::vector<Extension>& extensions) {
  CertificatePtr certificate(X509_new());
  if (!certificate) return nullptr;
  X509* self = certificate.get();
  X509* signer = issuer != nullptr ? issuer : self;
  // The order matters for a self-signed certificate: the issuer name is copied from its own
  // subject, so set_subject has to run first. The public key must also be in place before the
  // extensions hash it.
  bool ok = X509_set_version(self, X509_VERSION_3) == 1 && set_serial(self) &&
            X509_gmtime_adj(X509_getm_notBefore(self), -kBackdateSeconds) != nullptr &&
            X509_gmtime_adj(X509_getm_notAfter(self), kValiditySeconds) != nullptr &&
            X509_set_pubkey(self, subject_key) == 1 && set_subject(self, common_name) &&
            X509_set_issuer_name(self, X509_get_subject_name(signer)) == 1;
  for (const Extension& extension : extensions) ok = ok && add_extension(self, signer, extension);
  // The signature covers all fields and extensions, so nothing may change after this. X509_sign
  // returns the signature's length, hence the test for more than 0.
  ok = ok && X509_sign(self, issuer_key, EVP_sha256()) > 0;
  return ok ? std::move(certificate) : nullptr;
}

}  // namespace

CertificateAuthority::CertificateAuthority(KeyPtr key, CertificatePtr certificate)
    : key_(std::move(key)), certificate_(std::move(certificate)) {}

std::unique_ptr<CertificateAuthority> CertificateAuthority::Create(const std::string& common_name) {
  KeyPtr key = new_key();
  if (!key) return nullptr;
  // The same key is subject and signer, and the null issuer makes the certificate name itself as
  // issuer.
  CertificatePtr certificate =
      make_certificate(key.get(), common_name, nullptr, key.get(),
                       {{NID_basic_constraints, "critical,CA:TRUE"},
                        {NID_key_usage, "critical,keyCertSign,cRLSign"},
                        {NID_subject_key_identifier, "hash"}});
  if (!certificate) return nullptr;
  // The constructor is private, which std::make_unique could not call.
  return std::unique_ptr<CertificateAuthority>(new CertificateAuthority(std::move(key), std::move(certificate)));
}

// Each call makes a fresh key pair; the authority's own key only signs and is never handed out
// here.
ServerIdentity CertificateAuthority::IssueServerCertificate() const {
  ServerIdentity identity{nullptr, new_key()};
  if (!identity.key) return identity;
  // "127.0.0.1" is a DNS name as well: curl over Windows' TLS matches a host against the DNS
  // names only, so an IP entry alone never matches there.
  identity.certificate =
      make_certificate(identity.key.get(), "localhost", certificate_.get(), key_.get(),
                       {{NID_basic_constraints, "critical,CA:FALSE"},
                        {NID_key_usage, "critical,digitalSignature"},
                        {NID_ext_key_usage, "serverAuth"},
                        {NID_subject_alt_name, "DNS:localhost,DNS:127.0.0.1,IP:127.0.0.1"},
                        {NID_subject_key_identifier, "hash"},
                        {NID_authority_key_identifier, "keyid:always"}});
  // Drops the key too, so a caller gets both members or neither.
  if (!identity.certificate) identity.key.reset();
  return identity;
}

std::string CertificateAuthority::CertificatePem() const {
  const BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509(bio.get(), certificate_.get()) != 1) return {};
  char* data = nullptr;
  // `data` points into the BIO's own buffer and has no closing NUL, so the text is copied by
  // length before the BIO is freed.
  const long size = BIO_get_mem_data(bio.get(), &data);
  return size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string();
}

bool CertificateAuthority::WriteCertificateFile(const std::filesystem::path& file) const {
  const std::string pem = CertificatePem();
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << pem;
  // Buffered bytes may reach the disk only on closing, so the stream is checked after it. An empty
  // PEM would write without an error and is tested separately.
  out.close();
  return !pem.empty() && out.good();
}

}  // namespace update_server
