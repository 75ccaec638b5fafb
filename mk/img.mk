# Netpbm tools: the image tests check files against them at test time.
PACKAGES += netpbm
