use strict;
use warnings;
our $MODEL = 'mul32';
our $ROLE = 'vhdl instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 0;
our $HDL = 'vhdl';
our @LOCAL_NAMES = qw(clk rst a b start cancel y ready busy_q done_q count_q prod_q y_q update);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $m = $w - 1;
print <<"END";
-- Multi-cycle multiplier, $w bits.  start begins a multiplication while idle
-- (not in the cycle of a ready); the low $w bits of a * b appear on y with a
-- one-cycle ready in the third cycle of the operation and stay until the next one.
-- cancel drops a running multiplication.
library IEEE;
use IEEE.std_logic_1164.all;
use IEEE.numeric_std.all;

entity $INST is
  port (
    clk : in std_logic;
    rst : in std_logic;
    a : in std_logic_vector($m downto 0);
    b : in std_logic_vector($m downto 0);
    start : in std_logic;
    cancel : in std_logic;
    y : out std_logic_vector($m downto 0);
    ready : out std_logic
  );
end $INST;

architecture RTL of $INST is
  signal busy_q : std_logic;
  signal done_q : std_logic;
  signal count_q : unsigned(1 downto 0);
  signal prod_q : std_logic_vector($m downto 0);
  signal y_q : std_logic_vector($m downto 0);
begin
  process (clk, rst)
  begin
    if rst = '1' then
      busy_q <= '0';
      done_q <= '0';
      count_q <= (others => '0');
      prod_q <= (others => '0');
      y_q <= (others => '0');
    elsif rising_edge(clk) then
      done_q <= '0';
      if busy_q = '1' then
        if cancel = '1' then
          busy_q <= '0';
        elsif count_q = 0 then
          busy_q <= '0';
          done_q <= '1';
          y_q <= prod_q;
        else
          count_q <= count_q - 1;
        end if;
      elsif start = '1' and cancel = '0' and done_q = '0' then
        busy_q <= '1';
        count_q <= to_unsigned(1, 2);
        prod_q <= std_logic_vector(resize(unsigned(a) * unsigned(b), $w));
      end if;
    end if;
  end process;

  y <= y_q;
  ready <= done_q;
end RTL;
END
