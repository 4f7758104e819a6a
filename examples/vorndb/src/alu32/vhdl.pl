use strict;
use warnings;
our $MODEL = 'alu32';
our $ROLE = 'vhdl instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 0;
our $HDL = 'vhdl';
our @LOCAL_NAMES = qw(a b op y zero neg carry ovf r c v sum dif sh compute);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $m = $w - 1;
my $s = ($w == 32 ? 5 : 4) - 1;    # shift amount bits of b
print <<"END";
-- ALU, $w bits, combinational.  op: 0000 add, 0001 sub, 0010 and, 0011 or,
-- 0100 xor, 0101 nor, 0110 slt, 0111 sltu, 1000 sll, 1001 srl, 1010 sra,
-- 1011 pass b, others 0.  Flags of the result: zero, neg; carry and ovf
-- (signed overflow) for add and sub, 0 otherwise.
library IEEE;
use IEEE.std_logic_1164.all;
use IEEE.numeric_std.all;

entity $INST is
  port (
    a : in std_logic_vector($m downto 0);
    b : in std_logic_vector($m downto 0);
    op : in std_logic_vector(3 downto 0);
    y : out std_logic_vector($m downto 0);
    zero : out std_logic;
    neg : out std_logic;
    carry : out std_logic;
    ovf : out std_logic
  );
end $INST;

architecture RTL of $INST is
  constant ZERO_WORD : std_logic_vector($m downto 0) := (others => '0');
  signal r : std_logic_vector($m downto 0);
  signal c : std_logic;
  signal v : std_logic;
  signal sum : unsigned($w downto 0);
  signal dif : unsigned($w downto 0);
begin
  sum <= ('0' & unsigned(a)) + ('0' & unsigned(b));
  dif <= ('0' & unsigned(a)) + ('0' & unsigned(not b)) + 1;

  process (a, b, op, sum, dif)
    variable sh : natural range 0 to $m;
  begin
    sh := to_integer(unsigned(b($s downto 0)));
    r <= ZERO_WORD;
    c <= '0';
    v <= '0';
    case op is
      when "0000" =>
        r <= std_logic_vector(sum($m downto 0));
        c <= sum($w);
        if a($m) = b($m) and sum($m) /= a($m) then
          v <= '1';
        end if;
      when "0001" =>
        r <= std_logic_vector(dif($m downto 0));
        c <= dif($w);
        if a($m) /= b($m) and dif($m) /= a($m) then
          v <= '1';
        end if;
      when "0010" => r <= a and b;
      when "0011" => r <= a or b;
      when "0100" => r <= a xor b;
      when "0101" => r <= a nor b;
      when "0110" =>
        if signed(a) < signed(b) then
          r(0) <= '1';
        end if;
      when "0111" =>
        if unsigned(a) < unsigned(b) then
          r(0) <= '1';
        end if;
      when "1000" => r <= std_logic_vector(shift_left(unsigned(a), sh));
      when "1001" => r <= std_logic_vector(shift_right(unsigned(a), sh));
      when "1010" => r <= std_logic_vector(shift_right(signed(a), sh));
      when "1011" => r <= b;
      when others => null;
    end case;
  end process;

  y <= r;
  zero <= '1' when r = ZERO_WORD else '0';
  neg <= r($m);
  carry <= c;
  ovf <= v;
end RTL;
END
