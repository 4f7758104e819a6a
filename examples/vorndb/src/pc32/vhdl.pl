use strict;
use warnings;
our $MODEL = 'pc32';
our $ROLE = 'vhdl instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 0;
our $HDL = 'vhdl';
our @LOCAL_NAMES = qw(clk rst din we inc dout pc_q target_q pending_q update);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $m = $w - 1;
print <<"END";
-- Program counter, $w bits, for a delayed branch: we alone keeps din as the
-- pending target, which the next inc takes instead of advancing by 4; we with inc
-- loads din at once and drops the pending target. Asynchronous active-high reset.
library IEEE;
use IEEE.std_logic_1164.all;
use IEEE.numeric_std.all;

entity $INST is
  port (
    clk : in std_logic;
    rst : in std_logic;
    din : in std_logic_vector($m downto 0);
    we : in std_logic;
    inc : in std_logic;
    dout : out std_logic_vector($m downto 0)
  );
end $INST;

architecture RTL of $INST is
  signal pc_q : unsigned($m downto 0);
  signal target_q : unsigned($m downto 0);
  signal pending_q : std_logic;
begin
  process (clk, rst)
  begin
    if rst = '1' then
      pc_q <= (others => '0');
      target_q <= (others => '0');
      pending_q <= '0';
    elsif rising_edge(clk) then
      if we = '1' and inc = '1' then
        pc_q <= unsigned(din);
        pending_q <= '0';
      elsif we = '1' then
        target_q <= unsigned(din);
        pending_q <= '1';
      elsif inc = '1' then
        if pending_q = '1' then
          pc_q <= target_q;
        else
          pc_q <= pc_q + 4;
        end if;
        pending_q <= '0';
      end if;
    end if;
  end process;

  dout <= std_logic_vector(pc_q);
end RTL;
END
