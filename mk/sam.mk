# The sample file tests compare with sox, which reads and writes WAV files.
PACKAGES += sox libsox-fmt-base
