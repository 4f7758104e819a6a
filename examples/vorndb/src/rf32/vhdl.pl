use strict;
use warnings;
our $MODEL = 'rf32';
our $ROLE = 'vhdl instance';
our @PARAMS = qw(bit_width num_regs);
our $NS_REQUIRED = 0;
our $HDL = 'vhdl';
our @LOCAL_NAMES = qw(clk rst ra1 ra2 wa wd we rd1 rd2 regs reg_array written update read_ports);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $m = $w - 1;
my $n = $P{num_regs};
my $ab = { 8 => 3, 16 => 4, 32 => 5 }->{$n};
my $a = $ab - 1;
my $last = $n - 1;
my $zero = '0' x $ab;
print <<"END";
-- Register file, $n registers of $w bits: two asynchronous read ports, one
-- write port written on the rising clock edge when we is set.  Register 0
-- reads as zero and ignores writes.  Asynchronous active-high reset clears all.
library IEEE;
use IEEE.std_logic_1164.all;
use IEEE.numeric_std.all;

entity $INST is
  port (
    clk : in std_logic;
    rst : in std_logic;
    ra1 : in std_logic_vector($a downto 0);
    ra2 : in std_logic_vector($a downto 0);
    wa : in std_logic_vector($a downto 0);
    wd : in std_logic_vector($m downto 0);
    we : in std_logic;
    rd1 : out std_logic_vector($m downto 0);
    rd2 : out std_logic_vector($m downto 0)
  );
end $INST;

architecture RTL of $INST is
  type reg_array is array (0 to $last) of std_logic_vector($m downto 0);
  signal regs : reg_array;
begin
  process (clk, rst)
  begin
    if rst = '1' then
      regs <= (others => (others => '0'));
    elsif rising_edge(clk) then
      if we = '1' and wa /= "$zero" then
        regs(to_integer(unsigned(wa))) <= wd;
      end if;
    end if;
  end process;

  rd1 <= (others => '0') when ra1 = "$zero" else regs(to_integer(unsigned(ra1)));
  rd2 <= (others => '0') when ra2 = "$zero" else regs(to_integer(unsigned(ra2)));
end RTL;
END
